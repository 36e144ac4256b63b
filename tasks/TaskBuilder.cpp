#include "tasks/TaskBuilder.h"

#include <exception>
#include <stdexcept>

#include "profiles/AsciiLower.h"
#include "profiles/FrameRateText.h"
#include "profiles/OutputNames.h"
#include "profiles/ScriptFiles.h"
#include "profiles/TaskFields.h"
#include "tasks/OutputFillers.h"

namespace {

constexpr const char* kScriptStem = "r";
constexpr const char* kScriptedExtension = ".rmvb";
// The engine option that keeps existing files.
constexpr const char* kNeverReplace = "n";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string FileNamePart(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

std::string ExtensionPart(const std::string& path) {
  const std::string name = FileNamePart(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// A failure of the builder's own steps; its text goes to the log.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Builder {
 public:
  explicit Builder(TaskBuilderContext& c) : c_(c), s_(c.state) {}

  BuiltTask Run() {
    c_.component.StopConversion();
    c_.component.ClearAllTasks();
    c_.host.SetProgressPosition(0);
    // Scripts of earlier tasks; a folder that cannot be used is refused again when a
    // script is needed.
    if (ScriptFolder scripts; scripts.Open(c_.scriptFolder)) scripts.DeleteScripts();
    targetExtension_ = "." + AsciiLower(c_.settings.model.OutputLabel);

    s_.LastEntry = false;
    s_.ListFinished = false;
    c_.component.ClearAllTasks();
    c_.host.TasksCleared();

    Advance();
    const int count = c_.list.Count();
    s_.LastEntry = s_.CurrentIndex >= count - 1;
    if (s_.CurrentIndex >= count || !c_.list.At(s_.CurrentIndex).Checked) {
      s_.IsConverting = false;
    } else if (!HandOver()) {
      return task_;
    }
    Start();
    if (s_.LastEntry) s_.ListFinished = true;
    return task_;
  }

 private:
  // To the next checked entry, or to the last entry when none is left.
  void Advance() {
    const int last = c_.list.Count() - 1;
    ++s_.CurrentIndex;
    while (s_.CurrentIndex < last && !c_.list.At(s_.CurrentIndex).Checked) ++s_.CurrentIndex;
  }

  // Queues the entry's task with its output. False when the call ends here.
  bool HandOver() {
    const int entry = s_.CurrentIndex;
    task_.entry = entry;
    int taskIndex = -1;
    try {
      const FileEntry& item = c_.list.At(entry);
      std::string input = Trimmed(item.Caption);
      task_.outputPath = OutputPath(input);
      if (AsciiLower(ExtensionPart(input)) == kScriptedExtension) input = WrapInScript(input);
      task_.inputPath = input;

      TInputOptions inputOptions;
      inputOptions.FileName = input;
      inputOptions.StartTime = 0;
      taskIndex = c_.component.AddInputFile(input, &inputOptions);
      if (taskIndex < 0) return Refused(c_.component.LastError());

      const FileEntry& current = c_.list.At(entry);
      TOutputOptions output;
      // Without overwriting, a name taken while the task ran is left alone: the output
      // gets the next free numbered name instead.
      if (!c_.settings.OverwriteExisting) output.ExtOptions = kNeverReplace;
      output.FrameRate = FrameRateText(c_.settings.model);
      FillOutputOptions(c_.settings.model, output);
      output.AudioVolume = c_.settings.VolumeValue;
      output.AspectRatio = AspectRatioText(c_.settings.model.ComboAspectRatio.SelectedRow(),
                                           current.Text(Column::VideoSize));
      if (auto limit = RecordingLimitMs(current.Text(Column::Duration)))
        output.RecordingTime = *limit;
      if (!c_.component.AssignOutputFile(taskIndex, task_.outputPath, &output)) {
        const std::string why = c_.component.LastError();
        c_.component.DeleteTask(taskIndex);
        return Refused(why);
      }
      return true;
    } catch (const std::exception& error) {
      // A task already queued goes: started without its output it would end unfailed,
      // stopped it would report an end of its own, and either would mark the entry done.
      if (taskIndex >= 0 && taskIndex < c_.component.TaskCount())
        c_.component.DeleteTask(taskIndex);
      c_.list.SetText(entry, Column::Progress, "Fail");
      c_.host.EntryFailed(task_, error.what());
      c_.component.StopConversion();
      c_.host.SetProgressPosition(0);
      s_.IdleTicks = 0;
      s_.IsConverting = false;
      return true;
    }
  }

  std::string OutputPath(const std::string& input) {
    std::string folder = Trimmed(c_.settings.OutputFolder);
    if (!folder.ends_with('/')) folder += '/';
    const std::string base = folder + FileNamePart(input);
    if (!c_.settings.OverwriteExisting) return UniqueOutputName(base, targetExtension_);
    // Overwriting never means writing over the file being read.
    const std::string replaced = ReplaceExtension(base, targetExtension_);
    return SameFile(replaced, input) ? UniqueOutputName(base, targetExtension_) : replaced;
  }

  std::string WrapInScript(const std::string& input) {
    c_.list.SetText(s_.CurrentIndex, Column::Progress, "Loading");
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

  // The entry could not be handed over: marked failed, and the run goes on with the
  // next entry after the driver's pause, or ends when this was the last.
  bool Refused(const std::string& why) {
    c_.list.SetText(s_.CurrentIndex, Column::Progress, "Fail");
    c_.host.EntryFailed(task_, why);
    if (s_.LastEntry) {
      c_.host.CompleteRun();
    } else {
      s_.IdleTicks = 0;
      s_.IsConverting = false;
    }
    return false;
  }

  void Start() {
    try {
      c_.component.StartConversion(1);
      task_.started = c_.component.TaskCount() > 0;
    } catch (const std::exception&) {
      c_.component.StopConversion();
      c_.host.EnableControlsAfterConversion();
    }
  }

  TaskBuilderContext& c_;
  DriverState& s_;
  std::string targetExtension_;
  BuiltTask task_;
};

}  // namespace

BuiltTask BuildNextTask(TaskBuilderContext& context) { return Builder(context).Run(); }
