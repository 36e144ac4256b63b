/*
 * Turns a FileList into a versioned, tab-separated text and back, and moves that text to and from
 * disk. QueueText fills one Fields array per entry in Field order, escapes each field and joins
 * them with tabs. QueueEntries checks the header, then splits and unescapes each later line into
 * the same array and rebuilds a FileEntry, with its Progress text taken from the outcome or the
 * probe error. Both directions index by Field, so reordering or adding a field changes the format.
 */
#include "filelist/QueueFile.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A text whose first line differs from this is refused whole.
constexpr const char* kHeader = "flarovex-queue 1";

// Fields of a line, in order.
enum Field {
  // The enumerators' order is the field order on each line.
  kChecked,
  kOutcome,
  kCaption,
  kVideoSize,
  kFrameRate,
  kDuration,
  kOutput,
  kProbeError,
  kReason,
  kOutputPath,
  kFieldCount
};
using Fields = std::array<std::string, kFieldCount>;

// The outcome as kept: a word that does not change with the texts the list shows.
constexpr std::array<std::pair<EntryOutcome, const char*>, 3> kOutcomeWords{{
    {EntryOutcome::Done, "done"},
    {EntryOutcome::Failed, "failed"},
    {EntryOutcome::Stopped, "stopped"},
}};

// A backslash is doubled and a real tab becomes backslash-t. So text holding a literal backslash
// followed by t comes out as three characters and reads back unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// False for an escape the writer does not make.
bool Unescaped(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash that ends the field has nothing to escape.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The fields of one line; false for a line the writer does not make.
bool SplitFields(const std::string& line, Fields& fields) {
  size_t start = 0;
  int count = 0;
  for (; count < kFieldCount; ++count) {
    // With no tab left, tab is npos and substr takes the rest of the line.
    const size_t tab = line.find('\t', start);
    if (!Unescaped(line.substr(start, tab - start), fields[count])) return false;
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // The loop breaks at the last field, so a valid line has exactly kFieldCount - 1 tabs. Extra
  // tabs end the loop at kFieldCount, and too few tabs stop it early; both fail. A line without a
  // caption is refused too.
  return count == kFieldCount - 1 && !fields[kCaption].empty();
}

}  // namespace

std::string QueueText(const FileList& list) {
  std::string text = std::string(kHeader) + "\n";
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& entry = list.At(i);
    Fields fields;
    fields[kChecked] = entry.Checked ? "1" : "0";
    // An entry without an outcome writes an empty field.
    for (const auto& [outcome, word] : kOutcomeWords) {
      if (entry.Outcome == outcome) fields[kOutcome] = word;
    }
    fields[kCaption] = entry.Caption;
    fields[kVideoSize] = entry.Text(Column::VideoSize);
    fields[kFrameRate] = entry.Text(Column::FrameRate);
    fields[kDuration] = entry.Text(Column::Duration);
    fields[kOutput] = entry.Text(Column::Output);
    fields[kProbeError] = entry.ProbeError;
    fields[kReason] = entry.Reason;
    fields[kOutputPath] = entry.OutputPath;
    for (int f = 0; f < kFieldCount; ++f) {
      if (f > 0) text += '\t';
      text += Escaped(fields[f]);
    }
    text += '\n';
  }
  return text;
}

std::vector<FileEntry> QueueEntries(const std::string& text) {
  std::vector<FileEntry> entries;
  std::istringstream lines(text);
  std::string line;
  Fields fields;
  // A missing or different header gives an empty list.
  if (!std::getline(lines, line) || line != kHeader) return entries;
  while (std::getline(lines, line)) {
    // A damaged line costs that entry only: the rest of the list is still the user's.
    if (!SplitFields(line, fields)) continue;
    FileEntry entry;
    entry.Caption = fields[kCaption];
    // Any value but "1" reads as unchecked.
    entry.Checked = fields[kChecked] == "1";
    for (const auto& [outcome, word] : kOutcomeWords) {
      // An unknown word leaves the entry without an outcome.
      if (fields[kOutcome] == word) entry.Outcome = outcome;
    }
    entry.ProbeError = fields[kProbeError];
    entry.Reason = fields[kReason];
    entry.OutputPath = fields[kOutputPath];
    auto set = [&entry](Column column, std::string value) {
      entry.SubItems[static_cast<int>(column)] = std::move(value);
    };
    set(Column::VideoSize, fields[kVideoSize]);
    set(Column::FrameRate, fields[kFrameRate]);
    set(Column::Duration, fields[kDuration]);
    set(Column::Output, fields[kOutput]);
    // An outcome's text takes the place of the probe's "Error".
    if (entry.Outcome)
      set(Column::Progress, OutcomeText(*entry.Outcome));
    else if (!entry.ProbeError.empty())
      set(Column::Progress, "Error");
    // Probed stays false and Video empty, so a restored entry counts as not probed.
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool SaveQueueFile(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A folder that cannot be made shows as a failure to open the file below.
  fs::create_directories(fs::path(path).parent_path(), error);
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the check makes write errors show in the stream state. The stream closes at
    // the end of the block, before the rename.
    out.flush();
    if (!out) {
      fs::remove(fresh, error);
      return false;
    }
  }
  // Replaces `path` in one step; the error_code overload does not throw.
  fs::rename(fresh, path, error);
  if (!error) return true;
  // The old file at `path` is left as it was; only the new one is removed.
  fs::remove(fresh, error);
  return false;
}

std::vector<FileEntry> LoadQueueFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives no entries.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return QueueEntries(text.str());
}
