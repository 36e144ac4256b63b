#include "app/core/ConversionDriver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/adding/FileAdding.h"
#include "app/core/FileDates.h"
#include "app/core/OutputFolderCheck.h"
#include "base/FileNames.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/FilesAtOnce.h"

namespace {

constexpr const char* kStopAll = "Stop all conversions?";
// The run's log keeps the whole of a long batch's outcomes, and its engine lines up to here.
constexpr size_t kMaxRunLogBytes = 4 * 1024 * 1024;
// Lines a view's thread that is held up leaves waiting; more are dropped.
constexpr size_t kMaxWaitingLogLines = 10'000;

}  // namespace

ConversionDriver::ConversionDriver(VUDozuvEVA& component, FileList& list,
                                   ConversionSettings& settings, DriverView& view,
                                   std::string programFolder, std::string scriptFolder)
    : component_(component),
      list_(list),
      settings_(settings),
      view_(view),
      programFolder_(std::move(programFolder)),
      scriptFolder_(std::move(scriptFolder)),
      self_(std::make_shared<ConversionDriver*>(this)) {
  // Indexes change as ended tasks go: the events name their task by its serial.
  component_.SetOnProgress([this](int index, int frameNumber, int, int currentDurationMs, float,
                                  float, int64_t currentSizeBytes, int totalOutputDurationMs) {
    const uint64_t serial = SerialOf(index);
    PostForThisRun([=, this] {
      ShowProgress(serial, frameNumber, currentDurationMs, currentSizeBytes, totalOutputDurationMs);
    });
  });
  component_.SetOnTerminate([this](int index, bool, bool exception, const std::string& message) {
    const uint64_t serial = SerialOf(index);
    // The name the run gave its output, while the task is sure to be there.
    std::string written = index >= 0 ? component_.TaskOutputFileName(index) : std::string();
    PostForThisRun(
        [=, this, written = std::move(written)] { ShowEnd(serial, exception, message, written); });
  });
  component_.SetOnLog(
      [this](int index, TLogLevel, const std::string& text) { LogLine(SerialOf(index), text); });
}

ConversionDriver::~ConversionDriver() {
  // Taking the slots waits for a handler that is running to return.
  component_.SetOnProgress(nullptr);
  component_.SetOnTerminate(nullptr);
  component_.SetOnLog(nullptr);
}

void ConversionDriver::PostForThisRun(std::function<void()> call) {
  std::weak_ptr<ConversionDriver*> driver = self_;
  const uint64_t run = run_.load();
  view_.Post([driver = std::move(driver), run, call = std::move(call)] {
    const auto alive = driver.lock();
    if (alive && (*alive)->run_.load() == run) call();
  });
}

uint64_t ConversionDriver::SerialOf(int index) const {
  if (index < 0) return 0;
  try {
    return component_.TaskSerial(index);
  } catch (const std::out_of_range&) {
    return 0;
  }
}

std::vector<ConversionDriver::RunningTask>::iterator ConversionDriver::FindRunning(
    uint64_t serial) {
  return std::find_if(running_.begin(), running_.end(),
                      [serial](const RunningTask& task) { return task.serial == serial; });
}

void ConversionDriver::Start() {
  view_.StopPreview();
  // A run in progress keeps its controls disabled; a stopped task whose end has not
  // arrived yet does not hold up a new run.
  if (isAddingFiles_ || timerEnabled_) return;
  bool someDone = false, someLeft = false;
  for (int i = 0; i < list_.Count(); ++i) {
    const FileEntry& entry = list_.At(i);
    if (!entry.Checked) continue;
    (entry.IsDone() ? someDone : someLeft) = true;
  }
  const bool goOn = someDone && someLeft;
  list_.ResetProgress(goOn);
  if (list_.Count() == 0) {
    view_.Inform("Please Add Files To Convert!");
    return;
  }
  // Beside their sources, outputs do not need the folder.
  if (!settings_.SaveNextToSource) {
    if (const auto problem = OutputFolderProblem(settings_.OutputFolder)) {
      view_.Inform(*problem);
      view_.ChooseOutputFolder();
      return;
    }
  }
  state_.IsConverting = true;
  SetTimer(true);
  state_.IsAborted = false;
  view_.SetControlsEnabled(false);
  component_.ClearAllTasks();
  // Ends of an earlier run's tasks that were not shown yet are dropped from here on.
  running_.clear();
  ++run_;
  filesAtOnce_ = std::max(FilesAtOnce(settings_), 1);
  state_.CurrentIndex = -1;
  state_.ListFinished = false;
  skipDone_ = goOn;
  meter_.Begin(RunMeter::Clock::now());
  runLog_.clear();
  view_.RunUnderWay(true);
  view_.LogChanged();
  Fill();
}

void ConversionDriver::Fill() {
  // The tasks built here start together, sharing the cores from their start.
  bool handedOver = false;
  while (!state_.ListFinished && static_cast<int>(running_.size()) < filesAtOnce_) {
    if (!Step(handedOver)) break;
  }
  if (handedOver) StartTasks();
  state_.IsConverting = !running_.empty();
}

bool ConversionDriver::Step(bool& handedOver) {
  // Nothing runs nor is about to: the component holds only tasks whose end was shown, and
  // an entry that fails has the run to itself.
  const bool alone = running_.empty();
  if (alone) {
    component_.StopConversion();
    component_.ClearAllTasks();
    view_.SetProgressPosition(0);
  }
  state_.IsConverting = true;
  state_.LastEntry = false;
  state_.ListFinished = false;

  TaskBuilderContext context{component_,     list_,         settings_,
                             programFolder_, scriptFolder_, skipDone_};
  for (const RunningTask& running : running_) context.claimedOutputs.push_back(running.outputPath);
  const BuiltTask task = BuildNextTask(context, state_.CurrentIndex);
  state_.CurrentIndex = task.entry;
  state_.LastEntry = task.lastEntry;
  if (task.outcome != BuildOutcome::NothingLeft) {
    const FileEntry& entry = list_.At(task.entry);
    meter_.EntryBegun(task.entry, FileNamePart(entry.Caption),
                      DurationColumnMs(entry.Text(Column::Duration)));
    AddToRunLog(entry.Caption + " -> " + task.outputPath);
    ShowRunStatus();
  }
  bool goOn = true;
  switch (task.outcome) {
    case BuildOutcome::HandedOver:
      // Until the engine reports progress on the script standing for the file.
      if (task.scriptInput) list_.SetText(task.entry, Column::Progress, "Loading");
      running_.push_back({component_.TaskSerial(component_.TaskCount() - 1), task.entry,
                          task.outputPath, settings_.KeepDatesAndTags});
      handedOver = true;
      break;
    case BuildOutcome::Refused:
      EntryNotHandedOver(task);
      if (task.lastEntry && alone) {
        CompleteRun();
        return false;
      }
      if (!task.lastEntry) PostContinueRun();
      goOn = false;
      break;
    case BuildOutcome::Failed:
      EntryNotHandedOver(task);
      if (alone) {
        component_.StopConversion();
        view_.SetProgressPosition(0);
      }
      if (!task.lastEntry) PostContinueRun();
      goOn = false;
      break;
    case BuildOutcome::NothingLeft:
      break;
  }
  if (state_.LastEntry) state_.ListFinished = true;
  return goOn;
}

void ConversionDriver::StartTasks() {
  try {
    component_.StartConversion(filesAtOnce_);
  } catch (const std::exception&) {
    component_.StopConversion();
    EnableControlsAfterConversion();
  }
}

void ConversionDriver::EntryNotHandedOver(const BuiltTask& task) {
  MarkEnded(task.entry, EntryOutcome::Failed, task.reason, task.outputPath);
}

void ConversionDriver::MarkEnded(int entry, EntryOutcome outcome, const std::string& message,
                                 const std::string& outputPath) {
  const bool failed = outcome == EntryOutcome::Failed;
  list_.SetOutcome(entry, outcome, failed ? message : std::string(), outputPath);
  view_.EntryEnded(entry, outcome, message, outputPath);
  meter_.EntryEnded(entry, outcome);
  std::string line = OutcomeText(outcome);
  if (failed && !message.empty()) line += ": " + message;
  list_.AppendLog(entry, line);
  AddToRunLog(list_.At(entry).Caption + ": " + line);
  view_.LogChanged();
  // A stopped run's last end comes after the run is over.
  if (timerEnabled_) ShowRunStatus();
}

void ConversionDriver::ContinueRun() {
  if (!timerEnabled_ || state_.ListFinished) return;
  if (static_cast<int>(running_.size()) >= filesAtOnce_) return;
  if (asking_) {
    continueAfterQuestion_ = true;
    return;
  }
  Fill();
}

void ConversionDriver::PostContinueRun() {
  PostForThisRun([this] { ContinueRun(); });
}

void ConversionDriver::Tick() {
  // The steps follow each other by themselves: the timer only ends a run that is through.
  if (asking_ || state_.IsConverting || !state_.ListFinished) return;
  SetTimer(false);
  component_.ClearAllTasks();
  EndRun(true);
  view_.RunCompleted(meter_.Counts());
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  state_.IsConverting = false;
}

bool ConversionDriver::AskToStop() {
  // Paused, the task raises no event while the question is open.
  const bool converting = state_.IsConverting;
  if (converting) component_.PauseConversion();
  asking_ = true;
  continueAfterQuestion_ = false;
  const bool yes = view_.Confirm(kStopAll);
  asking_ = false;
  if (!yes && converting) component_.ResumeConversion();
  // A task that ended meanwhile was shown; its next entry follows now.
  if (!yes && std::exchange(continueAfterQuestion_, false)) PostContinueRun();
  return yes;
}

void ConversionDriver::Stop() {
  if (state_.IsConverting) {
    if (!AskToStop()) return;
    state_.IsAborted = true;
  }
  StopRun();
}

void ConversionDriver::StopRun() {
  const bool underWay = timerEnabled_;
  state_.ListFinished = true;
  SetTimer(false);
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  state_.IsConverting = false;
  if (underWay) EndRun(false);
}

bool ConversionDriver::CanClose() {
  if (timerEnabled_) {
    if (!AskToStop()) return false;
    state_.IsAborted = true;
    // The handlers go below, so the stopped tasks' ends would not be shown: they are
    // shown now, and whatever the tasks still raise is dropped.
    for (const RunningTask& task : running_) {
      if (task.entry < list_.Count())
        MarkEnded(task.entry, EntryOutcome::Stopped, {}, task.outputPath);
    }
    running_.clear();
    ++run_;
    StopRun();
  }
  component_.SetOnBeforeHook(nullptr);
  component_.SetOnCustomHook(nullptr);
  component_.SetOnLog(nullptr);
  component_.SetOnProgress(nullptr);
  component_.SetOnTerminate(nullptr);
  component_.StopConversion();
  return true;
}

void ConversionDriver::CompleteRun() {
  SetTimer(false);
  EndRun(true);
  view_.RunCompleted(meter_.Counts());
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  state_.IsConverting = false;
  state_.ListFinished = true;
}

void ConversionDriver::EndRun(bool completed) {
  if (completed)
    AddToRunLog(std::string(kAllConversionsCompleted) + ": " + CountsText(meter_.Counts()));
  view_.ShowRunStatus(RunStatus{});
  view_.RunUnderWay(false);
  view_.LogChanged();
}

void ConversionDriver::EnableControlsAfterConversion() {
  ApplyAudioOnlyControls(settings_.model);
  view_.SetControlsEnabled(true);
}

void ConversionDriver::SetTimer(bool enabled) {
  timerEnabled_ = enabled;
  view_.SetTimerEnabled(enabled);
}

void ConversionDriver::ShowRunStatus() {
  std::vector<std::optional<int64_t>> comingMs;
  for (int i = state_.CurrentIndex + 1; i < list_.Count(); ++i) {
    const FileEntry& entry = list_.At(i);
    if (entry.Checked && !(skipDone_ && entry.IsDone()))
      comingMs.push_back(DurationColumnMs(entry.Text(Column::Duration)));
  }
  view_.ShowRunStatus(meter_.Status(RunMeter::Clock::now(), comingMs));
}

void ConversionDriver::ShowProgress(uint64_t serial, int frameNumber, int currentDurationMs,
                                    int64_t currentSizeBytes, int totalOutputDurationMs) {
  const auto task = FindRunning(serial);
  if (task == running_.end() || task->entry >= list_.Count()) return;
  const int entry = task->entry;
  // Each entry shows its own progress; the bar and the status follow the oldest task.
  const bool shown = task == running_.begin();
  if (shown) view_.ShowEntry(entry);
  if (totalOutputDurationMs > 0) {
    const int64_t share = std::max<int64_t>(currentDurationMs, 0) * 100 / totalOutputDurationMs;
    const int percent = static_cast<int>(std::min<int64_t>(share, 100));
    list_.SetText(entry, Column::Progress, std::to_string(percent) + "%");
    if (shown) view_.SetProgressPosition(percent);
  }
  const auto kilobytes = static_cast<int64_t>(std::nearbyint(currentSizeBytes / 1000.0));
  if (shown) view_.SetStatusText("File Size : " + std::to_string(kilobytes) + " KBytes");
  list_.SetText(entry, Column::Frames, frameNumber == -1 ? " " : std::to_string(frameNumber));
  meter_.Progress(entry, currentDurationMs, totalOutputDurationMs);
  if (timerEnabled_) ShowRunStatus();
}

void ConversionDriver::ShowEnd(uint64_t serial, bool exception, const std::string& message,
                               const std::string& writtenPath) {
  if (serial == 0) {
    if (state_.ListFinished && running_.empty()) {
      component_.ClearAllTasks();
      view_.SetProgressPosition(0);
      state_.IsConverting = false;
    }
    return;
  }
  const auto found = FindRunning(serial);
  if (found == running_.end()) return;
  const RunningTask task = *found;
  // The ended task goes: the component holds only the tasks still to be shown ended.
  const auto index = static_cast<int>(found - running_.begin());
  running_.erase(found);
  component_.DeleteTask(index);
  state_.IsConverting = !running_.empty();
  const EntryOutcome outcome = exception          ? EntryOutcome::Failed
                               : state_.IsAborted ? EntryOutcome::Stopped
                                                  : EntryOutcome::Done;
  const std::string output = writtenPath.empty() ? task.outputPath : writtenPath;
  if (task.entry < list_.Count()) {
    if (outcome == EntryOutcome::Done && task.keepDates) {
      const std::string& source = list_.At(task.entry).Caption;
      if (const std::string problem = CopyModificationTime(source, output); !problem.empty())
        list_.AppendLog(task.entry, "The source's date was not kept: " + problem);
    }
    MarkEnded(task.entry, outcome, message, output);
  }
  ContinueRun();
}

void ConversionDriver::LogLine(uint64_t serial, const std::string& text) {
  bool first = false;
  {
    std::lock_guard lock(logMutex_);
    if (loggedLines_.size() >= kMaxWaitingLogLines) return;
    first = loggedLines_.empty();
    loggedLines_.push_back({run_.load(), serial, text});
  }
  if (!first) return;
  // One call takes all the lines that arrive until it runs.
  std::weak_ptr<ConversionDriver*> driver = self_;
  view_.Post([driver = std::move(driver)] {
    if (const auto alive = driver.lock()) (*alive)->TakeLogLines();
  });
}

void ConversionDriver::TakeLogLines() {
  std::vector<LoggedLine> lines;
  {
    std::lock_guard lock(logMutex_);
    lines.swap(loggedLines_);
  }
  // Outside a run (the probe while files are added) the lines tell the user nothing.
  if (!Running()) return;
  bool taken = false;
  for (LoggedLine& line : lines) {
    while (!line.text.empty() && (line.text.back() == '\n' || line.text.back() == '\r'))
      line.text.pop_back();
    if (line.text.empty()) continue;
    if (line.serial != 0) {
      // A line of a task whose end was shown, or of an earlier run, belongs to an entry
      // already shown ended.
      const auto task = line.run == run_.load() ? FindRunning(line.serial) : running_.end();
      if (task == running_.end()) continue;
      if (task->entry < list_.Count()) list_.AppendLog(task->entry, line.text);
    }
    AddToRunLog("  " + line.text);
    taken = true;
  }
  if (taken) view_.LogChanged();
}

void ConversionDriver::AddToRunLog(const std::string& line) {
  AppendLogLine(runLog_, line, kMaxRunLogBytes);
}

void ConversionDriver::AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                                const std::function<void(int index)>& afterEach) {
  view_.StopPreviewPlayback();
  if (state_.IsConverting || timerEnabled_) return;
  component_.ClearAllTasks();
  // What is done stays done: a run started after the adding goes on with the rest.
  list_.ResetProgress(true);
  if (isAddingFiles_) return;
  std::vector<std::string> refused;
  {
    isAddingFiles_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{isAddingFiles_};
    const std::vector<std::string> paths = chooseFiles();
    refused =
        AddFilesToList(list_, paths, settings_.model.OutputLabel, UserDecimalPoint(), afterEach);
  }
  if (!refused.empty()) view_.FilesRefused(refused);
}

void ConversionDriver::RemoveEntry(int index) {
  // During a run the entries after the current one would move under the walk.
  if (isAddingFiles_ || timerEnabled_ || index < 0 || index >= list_.Count()) return;
  list_.Remove(index);
}

void ConversionDriver::ClearAll() {
  if (isAddingFiles_ || state_.IsConverting || timerEnabled_) return;
  component_.ClearAllTasks();
  list_.Clear();
}
