/*
 * Keeps the checklist entries in a vector and reports each change to the registered observers. A
 * change to one entry sends EntryInserted, EntryRemoved or EntryChanged with that index. Bulk
 * changes and reorders send ListReset. A setter given an index outside the list throws
 * std::out_of_range from vector::at before it changes anything. Log lines and the probe's
 * SourceVideo are stored without telling observers. SetOutcome sets the conversion state (outcome,
 * reason, output path, Progress text), and ResetEntryProgress empties that state together with the
 * log.
 */
#include "filelist/FileList.h"

#include <algorithm>
#include <utility>

namespace {

// A conversion whose input breaks on every frame logs a line per frame; what comes after
// this much tells nothing new.
constexpr size_t kMaxEntryLogBytes = 256 * 1024;
// The note added in place of a line that would pass the log's bound.
constexpr const char* kLogCut = "(further lines left out)\n";

}  // namespace

const char* OutcomeText(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::Done:
      return "Done";
    case EntryOutcome::Failed:
      return "Fail";
    case EntryOutcome::Stopped:
      return "Abort";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

void AppendLogLine(std::string& log, const std::string& line, size_t maxBytes) {
  // A log at or past the bound takes nothing more, not even another note.
  if (log.size() >= maxBytes) return;
  // The +1 counts the line end. With maxBytes 10 and a 4-byte log, a 5-byte line needs exactly 10
  // and fits; a 6-byte line gets the note instead.
  if (log.size() + line.size() + 1 > maxBytes) {
    log += kLogCut;
    return;
  }
  log += line;
  log += '\n';
}

int FileList::Add(FileEntry entry) {
  entries_.push_back(std::move(entry));
  // A pushed entry is always the last one, so its index is Count() - 1.
  const int index = Count() - 1;
  Tell([index](FileListObserver& o) { o.EntryInserted(index); });
  return index;
}

void FileList::Remove(int index) {
  // Called only for its bounds check, so erase never gets a bad iterator and observers hear of no
  // removal that did not happen.
  At(index);  // throws for an index outside the list
  entries_.erase(entries_.begin() + index);
  Tell([index](FileListObserver& o) { o.EntryRemoved(index); });
}

void FileList::Move(int from, int to) {
  At(from);
  // Both indexes are checked against the list as it stands. The size is the same after erase and
  // insert, so the entry lands at `to`. For example, moving 0 to 2 in [A,B,C] gives [B,C] and then
  // [B,C,A].
  At(to);
  if (from == to) return;
  FileEntry entry = std::move(entries_[from]);
  entries_.erase(entries_.begin() + from);
  entries_.insert(entries_.begin() + to, std::move(entry));
  // Every index between from and to shifts, so a single EntryChanged would not cover it.
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::Clear() {
  entries_.clear();
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::SetText(int index, Column column, std::string text) {
  std::string& slot = entries_.at(index).SubItems[static_cast<int>(column)];
  // Setting the same text sends no notification.
  if (slot == text) return;
  slot = std::move(text);
  Tell([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetProbed(int index, std::string videoSize, std::string frameRate,
                         std::string duration, std::string probeError) {
  FileEntry& entry = entries_.at(index);
  auto slot = [&entry](Column column) -> std::string& {
    return entry.SubItems[static_cast<int>(column)];
  };
  slot(Column::VideoSize) = std::move(videoSize);
  slot(Column::FrameRate) = std::move(frameRate);
  slot(Column::Duration) = std::move(duration);
  // An empty probeError leaves the Output and Progress columns as they were. A non-empty one
  // empties Output and marks Progress "Error".
  if (!probeError.empty()) {
    slot(Column::Output).clear();
    slot(Column::Progress) = "Error";
  }
  entry.ProbeError = std::move(probeError);
  Tell([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetSourceVideo(int index, std::optional<SourceVideo> video) {
  FileEntry& entry = entries_.at(index);
  entry.Video = video;
  // Probed is set even for a nullopt video, so "probed, no pictures" differs from "never probed".
  // Observers are not told.
  entry.Probed = true;
}

void FileList::SetChecked(int index, bool checked) {
  bool& slot = entries_.at(index).Checked;
  if (slot == checked) return;
  slot = checked;
  Tell([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::SetAllChecked(bool checked) {
  // Every entry is written, even those already at `checked`, and one ListReset covers them all.
  for (FileEntry& entry : entries_) entry.Checked = checked;
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::SetColumn(Column column, const std::string& text) {
  for (FileEntry& entry : entries_) entry.SubItems[static_cast<int>(column)] = text;
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::SetOutcome(int index, EntryOutcome outcome, std::string reason,
                          std::string outputPath) {
  FileEntry& entry = entries_.at(index);
  entry.Outcome = outcome;
  entry.Reason = std::move(reason);
  entry.OutputPath = std::move(outputPath);
  // The Progress text always follows the stored outcome.
  entry.SubItems[static_cast<int>(Column::Progress)] = OutcomeText(outcome);
  Tell([index](FileListObserver& o) { o.EntryChanged(index); });
}

void FileList::ResetEntryProgress(FileEntry& entry) {
  // Caption, checks, probe results and the Output column stay; ResetProgress sets Output itself.
  entry.SubItems[static_cast<int>(Column::Progress)].clear();
  entry.Outcome.reset();
  entry.Reason.clear();
  entry.OutputPath.clear();
  entry.Log.clear();
}

void FileList::ResetProgress(bool keepDone, const std::string& label) {
  for (FileEntry& entry : entries_) {
    // Only entries done for this same label are kept. An entry done for another label is reset
    // like the rest.
    if (keepDone && entry.IsDoneAs(label)) continue;
    ResetEntryProgress(entry);
    entry.SubItems[static_cast<int>(Column::Output)] = label;
  }
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::ClearUnfinishedProgress() {
  for (FileEntry& entry : entries_) {
    // Entries that have an outcome keep its text in Progress.
    if (!entry.Outcome) entry.SubItems[static_cast<int>(Column::Progress)].clear();
  }
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::SetOutputLabel(const std::string& label) {
  for (FileEntry& entry : entries_) {
    // A done entry keeps the label it was converted to.
    if (!entry.IsDone()) entry.SubItems[static_cast<int>(Column::Output)] = label;
  }
  Tell([](FileListObserver& o) { o.ListReset(); });
}

void FileList::AppendLog(int index, const std::string& line) {
  // Observers are not told of log lines.
  AppendLogLine(entries_.at(index).Log, line, kMaxEntryLogBytes);
}

// Nothing stops adding the same observer twice; it is then told twice.
void FileList::AddObserver(FileListObserver* observer) { observers_.push_back(observer); }

// std::erase removes every copy of the pointer.
void FileList::RemoveObserver(FileListObserver* observer) { std::erase(observers_, observer); }
