#include "tasks/TaskBuilder.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "base/FileNames.h"
#include "base/MakeFolders.h"
#include "base/Text.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/OutputFillers.h"
#include "tasks/OutputNaming.h"
#include "tasks/ScriptFiles.h"
#include "tasks/SourceFitting.h"
#include "tasks/mapping/FrameRateText.h"
#include "tasks/mapping/TaskFields.h"

namespace {

constexpr const char* kScriptStem = "r";
constexpr const char* kScriptedExtension = ".rmvb";
// The engine option that keeps existing files.
constexpr const char* kNeverReplace = "n";
// The engine options for a stopped task's file: nothing kept under the normal name.
constexpr const char* kRemoveStopped = "stopped=remove";
constexpr const char* kMarkStopped = "stopped=mark";
// The engine option that gives the output the source's tags.
constexpr const char* kCopyTags = "map_meta_data=0:0";

// The rate the settings chose, as a number where it reads as a sane one; otherwise as
// the text, for the engine to judge.
void SetChosenRate(const std::string& text, TOutputOptions& output) {
  const std::optional<FrameRate> rate = FrameRateOfText(text);
  if (rate && rate->Sane()) {
    SetRate(output, *rate);
  } else {
    output.FrameRate = text;
  }
}

// A failure of the builder's own steps; its text is the entry's reason.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Builder {
 public:
  explicit Builder(const TaskBuilderContext& c) : c_(c) {}

  BuiltTask Run(int previousEntry) {
    // Scripts of earlier tasks; a folder that cannot be used is refused again when a
    // script is needed.
    if (ScriptFolder scripts; scripts.Open(c_.scriptFolder)) scripts.DeleteScripts();
    targetExtension_ = TargetExtension(c_.settings);

    const int count = c_.list.Count();
    task_.entry = NextEntry(previousEntry);
    task_.lastEntry = task_.entry >= count - 1;
    if (task_.entry >= count || !Wanted(task_.entry)) {
      task_.outcome = BuildOutcome::NothingLeft;
      return task_;
    }
    HandOver();
    return task_;
  }

 private:
  bool Wanted(int entry) const {
    const FileEntry& item = c_.list.At(entry);
    return item.Checked && !(c_.skipDone && item.IsDone());
  }

  // The next wanted entry after `previous`, or the last entry when none is left.
  int NextEntry(int previous) const {
    const int last = c_.list.Count() - 1;
    int entry = previous + 1;
    while (entry < last && !Wanted(entry)) ++entry;
    return entry;
  }

  void HandOver() {
    int taskIndex = -1;
    try {
      const FileEntry& item = c_.list.At(task_.entry);
      // Names are used as they are: on Linux a blank is part of a name.
      std::string input = item.Caption;
      task_.outputPath = OutputPath(input);
      if (AsciiLower(ExtensionPart(input)) == kScriptedExtension) input = WrapInScript(input);
      task_.inputPath = input;

      TInputOptions inputOptions;
      inputOptions.FileName = input;
      inputOptions.StartTime = 0;
      taskIndex = c_.component.AddInputFile(input, &inputOptions);
      if (taskIndex < 0) return Refuse(c_.component.LastError());

      TOutputOptions output;
      std::vector<std::string> engineOptions;
      // Without overwriting, a name taken while the task ran is left alone: the output
      // gets the next free numbered name instead.
      if (!c_.settings.OverwriteExisting) engineOptions.push_back(kNeverReplace);
      engineOptions.push_back(c_.settings.KeepStoppedPart ? kMarkStopped : kRemoveStopped);
      if (c_.settings.KeepDatesAndTags) engineOptions.push_back(kCopyTags);
      for (const std::string& option : engineOptions)
        output.ExtOptions += (output.ExtOptions.empty() ? "" : "\n") + option;
      const SettingsModel& model = c_.settings.model;
      const CatalogueEntry* format = ChosenEntry(model);
      SetChosenRate(FrameRateText(model), output);
      FillOutputOptions(format, model, output);
      output.AudioVolume = c_.settings.VolumeValue;
      FitOutputToSource(format, model, SourceOf(item, input), item.Text(Column::VideoSize), output);
      if (auto limit = RecordingLimitMs(item.Text(Column::Duration))) output.RecordingTime = *limit;
      if (!c_.component.AssignOutputFile(taskIndex, task_.outputPath, &output)) {
        const std::string why = c_.component.LastError();
        c_.component.DeleteTask(taskIndex);
        return Refuse(why);
      }
      task_.outcome = BuildOutcome::HandedOver;
    } catch (const std::exception& error) {
      // A task already queued goes: started without its output it would end unfailed,
      // stopped it would report an end of its own, and either would mark the entry done.
      if (taskIndex >= 0 && taskIndex < c_.component.TaskCount())
        c_.component.DeleteTask(taskIndex);
      task_.outcome = BuildOutcome::Failed;
      task_.reason = error.what();
    }
  }

  // The entry's pictures as the list's probe found them; a script's pictures come at its
  // own rate, and the source is left as the script says.
  std::optional<SourceVideo> SourceOf(const FileEntry& item, const std::string& input) const {
    if (task_.scriptInput) return std::nullopt;
    return item.Probed ? item.Video : ReadSourceVideo(input);
  }

  void Refuse(const std::string& why) {
    task_.outcome = BuildOutcome::Refused;
    task_.reason = why;
  }

  std::string OutputPath(const std::string& input) {
    const std::optional<std::string> folder = OutputFolderFor(c_.settings, input);
    if (!folder) throw BuildError(input + ": not below " + c_.settings.KeepTreeRoot);
    // A mirrored tree grows as its files come; other processes may grow it at once.
    if (!c_.settings.KeepTreeRoot.empty()) {
      if (const int error = MakeFolders(*folder); error != 0)
        throw BuildError("cannot create the folder " + *folder + ": " +
                         std::error_code(error, std::generic_category()).message());
    }
    const std::string base = *folder + FileNamePart(input);
    const auto unique = [&] { return UniqueOutputName(base, targetExtension_, c_.claimedOutputs); };
    if (!c_.settings.OverwriteExisting) return unique();
    // Overwriting never means writing over a file the run reads (the one being read, or
    // one still to come), nor over the output of a task converting at the same time.
    const std::string replaced = FitFileName(ReplaceExtension(base, targetExtension_), "", "");
    const auto& claimed = c_.claimedOutputs;
    const bool taken = std::find(claimed.begin(), claimed.end(), replaced) != claimed.end();
    const bool read = SameFile(replaced, input) || (c_.runInputs && c_.runInputs->Holds(replaced));
    return taken || read ? unique() : replaced;
  }

  std::string WrapInScript(const std::string& input) {
    task_.scriptInput = true;
    const auto text = ScriptText(c_.programFolder, input);
    if (!text)
      throw BuildError(input +
                       ": a path with a double quote or a control character "
                       "cannot be written into a script input");
    ScriptFolder scripts;
    if (!scripts.Open(c_.scriptFolder)) throw BuildError(scripts.Error());
    const auto path = scripts.WriteScript(kScriptStem, *text);
    if (!path) throw BuildError(scripts.Error());
    return *path;
  }

  const TaskBuilderContext& c_;
  std::string targetExtension_;
  BuiltTask task_;
};

}  // namespace

BuiltTask BuildNextTask(const TaskBuilderContext& context, int previousEntry) {
  return Builder(context).Run(previousEntry);
}
