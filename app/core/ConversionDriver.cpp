#include "app/core/ConversionDriver.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/core/ConversionTexts.h"
#include "app/core/FileDates.h"
#include "app/core/OutputFolderCheck.h"
#include "base/FileNames.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/FilesAtOnce.h"

namespace {

bool IsRunPhase(DriverPhase phase) {
  switch (phase) {
    case DriverPhase::Between:
    case DriverPhase::Converting:
    case DriverPhase::Completing:
    case DriverPhase::Asking:
      return true;
    case DriverPhase::Idle:
    case DriverPhase::Adding:
    case DriverPhase::Stopping:
      return false;
  }
  return false;
}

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
  component_.SetOnLog([this](int index, TLogLevel, const std::string& text) {
    if (!log_.Arrive(run_.load(), SerialOf(index), text)) return;
    std::weak_ptr<ConversionDriver*> driver = self_;
    view_.Post([driver = std::move(driver)] {
      if (const auto alive = driver.lock()) (*alive)->TakeLogLines();
    });
  });
}

ConversionDriver::~ConversionDriver() {
  // Taking the slots waits for a handler that is running to return.
  component_.SetOnProgress(nullptr);
  component_.SetOnTerminate(nullptr);
  component_.SetOnLog(nullptr);
}

// ---- Phases ----

void ConversionDriver::Enter(DriverPhase next) {
  const bool wasRun = IsRunPhase(phase_);
  phase_ = next;
  if (IsRunPhase(next) != wasRun) view_.SetTimerEnabled(IsRunPhase(next));
}

DriverPhase ConversionDriver::RunPhase() const {
  if (!running_.empty()) return DriverPhase::Converting;
  return walk_.listFinished ? DriverPhase::Completing : DriverPhase::Between;
}

bool ConversionDriver::RunUnderWay() const { return IsRunPhase(phase_); }

DriverState ConversionDriver::State() const {
  return {.IsConverting = RunUnderWay() && !running_.empty(),
          .IsAborted = aborted_,
          .ListFinished = walk_.listFinished,
          .LastEntry = walk_.lastEntry,
          .CurrentIndex = walk_.currentIndex};
}

bool ConversionDriver::ListMayChange() const {
  return phase_ == DriverPhase::Idle || phase_ == DriverPhase::Stopping;
}

bool ConversionDriver::BeginAdding() {
  if (!ListMayChange()) return false;
  Enter(DriverPhase::Adding);
  return true;
}

void ConversionDriver::EndAdding() {
  Enter(running_.empty() ? DriverPhase::Idle : DriverPhase::Stopping);
}

void ConversionDriver::BeforeListChange() { EndStoppedTasksOutsideRun(); }

void ConversionDriver::EndStoppedTasksOutsideRun() {
  if (RunUnderWay() || running_.empty()) return;
  EndStoppedTasksNow();
  if (phase_ == DriverPhase::Stopping) Enter(DriverPhase::Idle);
}

void ConversionDriver::ClearTasks() { component_.ClearAllTasks(); }

// ---- Posting to the view's thread ----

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

// ---- Commands ----

void ConversionDriver::Start() {
  view_.StopPreview();
  // A run in progress keeps its controls disabled; a stopped task whose end has not
  // arrived yet does not hold up a new run.
  if (!ListMayChange()) return;
  bool someDone = false, someLeft = false;
  for (int i = 0; i < list_.Count(); ++i) {
    const FileEntry& entry = list_.At(i);
    if (!entry.Checked) continue;
    (entry.IsDoneAs(settings_.model.OutputLabel) ? someDone : someLeft) = true;
  }
  const bool goOn = someDone && someLeft;
  list_.ResetProgress(goOn, settings_.model.OutputLabel);
  if (list_.Count() == 0) {
    view_.Inform(kNoFilesToConvert);
    return;
  }
  // Beside their sources, outputs do not need the folder.
  if (!settings_.SaveNextToSource && !OutputFolderReady()) return;
  Enter(DriverPhase::Between);
  aborted_ = false;
  view_.SetControlsEnabled(false);
  component_.ClearAllTasks();
  // Ends of an earlier run's tasks that were not shown yet are dropped from here on.
  running_.clear();
  ++run_;
  plan_ = {.filesAtOnce = std::max(FilesAtOnce(settings_), 1),
           .skipDone = goOn,
           .inputs = RunInputs(list_)};
  walk_ = {};
  meter_.Begin(RunMeter::Clock::now());
  log_.Clear();
  // The last run's file size is not this run's.
  view_.SetStatusText("");
  view_.RunUnderWay(true);
  view_.LogChanged();
  Fill();
}

bool ConversionDriver::OutputFolderReady() {
  const std::string& folder = settings_.OutputFolder;
  switch (CheckOutputFolder(folder)) {
    case OutputFolderState::Usable:
      return true;
    case OutputFolderState::Missing:
      // The videos folder a fresh account lacks is made as file managers make it; one
      // the user gave, when the user says so.
      if (SameFolderText(folder, settings_.DefaultOutputFolder) ||
          view_.OfferToCreateFolder(CreateFolderQuestion(folder))) {
        const std::string problem = CreateOutputFolder(folder);
        if (problem.empty()) return true;
        view_.Inform(problem);
      }
      break;
    case OutputFolderState::Empty:
    case OutputFolderState::NotAFolder:
      view_.Inform(OutputFolderProblem(folder).value_or(std::string()));
      break;
  }
  view_.ChooseOutputFolder();
  return false;
}

void ConversionDriver::Stop() {
  if (State().IsConverting) {
    if (!AskToStop()) return;
    aborted_ = true;
  }
  StopRun();
}

void ConversionDriver::Tick() {
  // The steps follow each other by themselves: the timer only ends a run that is through.
  if (phase_ != DriverPhase::Completing) return;
  Enter(DriverPhase::Idle);
  component_.ClearAllTasks();
  EndRun(true);
  view_.RunCompleted(meter_.Counts());
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
}

bool ConversionDriver::CanClose() {
  if (RunUnderWay()) {
    if (!AskToStop()) return false;
    aborted_ = true;
    // The handlers go below, so the stopped tasks' ends would not be shown.
    EndStoppedTasksNow();
    StopRun();
  }
  // Tasks stopped before are shown ended too: their ends would never come either.
  EndStoppedTasksOutsideRun();
  component_.SetOnBeforeHook(nullptr);
  component_.SetOnCustomHook(nullptr);
  component_.SetOnLog(nullptr);
  component_.SetOnProgress(nullptr);
  component_.SetOnTerminate(nullptr);
  component_.StopConversion();
  return true;
}

bool ConversionDriver::AskToStop() {
  // Paused, the tasks raise no event while the question is open; the view may deliver
  // ends raised before, and a step that comes due meanwhile waits for the answer.
  const bool converting = State().IsConverting;
  if (converting) component_.PauseConversion();
  Enter(DriverPhase::Asking);
  const bool yes = view_.Confirm(kStopAllConversions);
  if (yes) return true;
  Enter(RunPhase());
  if (converting) component_.ResumeConversion();
  PostContinueRun();
  return false;
}

void ConversionDriver::StopRun() {
  const bool underWay = RunUnderWay();
  walk_.listFinished = true;
  // Outside a run (Stop while files are added) the phase stays.
  if (underWay) Enter(running_.empty() ? DriverPhase::Idle : DriverPhase::Stopping);
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  if (underWay) EndRun(false);
}

void ConversionDriver::EndStoppedTasksNow() {
  for (const RunningTask& task : running_) {
    if (task.entry < list_.Count())
      MarkEnded(task.entry, EntryOutcome::Stopped, {}, task.outputPath);
  }
  running_.clear();
  ++run_;
}

// ---- The walk ----

void ConversionDriver::Fill() {
  // The tasks built here start together, sharing the cores from their start.
  bool handedOver = false;
  while (!walk_.listFinished && static_cast<int>(running_.size()) < plan_.filesAtOnce) {
    if (!Step(handedOver)) break;
  }
  if (handedOver) StartTasks();
  // The last entry's failure may have completed the run.
  if (RunUnderWay()) Enter(RunPhase());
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

  TaskBuilderContext context{component_,     list_,         settings_,
                             programFolder_, scriptFolder_, plan_.skipDone};
  context.runInputs = &plan_.inputs;
  for (const RunningTask& running : running_) context.claimedOutputs.push_back(running.outputPath);
  const BuiltTask task = BuildNextTask(context, walk_.currentIndex);
  walk_.currentIndex = task.entry;
  walk_.lastEntry = task.lastEntry;
  walk_.listFinished = task.lastEntry;
  if (task.outcome != BuildOutcome::NothingLeft) {
    const FileEntry& entry = list_.At(task.entry);
    meter_.EntryBegun(task.entry, FileNamePart(entry.Caption),
                      DurationColumnMs(entry.Text(Column::Duration)), WorkWeight(entry));
    view_.EntryBegun(task.entry);
    log_.EntryBegun(entry.Caption, task.outputPath);
    ShowRunStatus();
  }
  switch (task.outcome) {
    case BuildOutcome::HandedOver:
      // Until the engine reports progress on the script standing for the file.
      if (task.scriptInput) list_.SetText(task.entry, Column::Progress, kLoadingScript);
      running_.push_back({component_.TaskSerial(component_.TaskCount() - 1), task.entry,
                          task.outputPath, settings_.KeepDatesAndTags});
      handedOver = true;
      return true;
    case BuildOutcome::Refused:
      MarkEnded(task.entry, EntryOutcome::Failed, task.reason, task.outputPath);
      if (task.lastEntry && alone) {
        CompleteRun();
      } else if (!task.lastEntry) {
        PostContinueRun();
      }
      return false;
    case BuildOutcome::Failed:
      MarkEnded(task.entry, EntryOutcome::Failed, task.reason, task.outputPath);
      if (alone) {
        component_.StopConversion();
        view_.SetProgressPosition(0);
      }
      if (!task.lastEntry) PostContinueRun();
      return false;
    case BuildOutcome::NothingLeft:
      return true;
  }
  return true;
}

void ConversionDriver::StartTasks() {
  try {
    component_.StartConversion(plan_.filesAtOnce);
  } catch (const std::exception&) {
    component_.StopConversion();
    EnableControlsAfterConversion();
  }
}

void ConversionDriver::ContinueRun() {
  if (!RunUnderWay() || walk_.listFinished) return;
  if (static_cast<int>(running_.size()) >= plan_.filesAtOnce) return;
  // After the answer: a No posts the run's next step.
  if (phase_ == DriverPhase::Asking) return;
  Fill();
}

void ConversionDriver::PostContinueRun() {
  PostForThisRun([this] { ContinueRun(); });
}

void ConversionDriver::CompleteRun() {
  Enter(DriverPhase::Idle);
  walk_.listFinished = true;
  EndRun(true);
  view_.RunCompleted(meter_.Counts());
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
}

void ConversionDriver::EndRun(bool completed) {
  if (completed) log_.Completed(meter_.Counts());
  view_.ShowRunStatus(RunStatus{});
  view_.RunUnderWay(false);
  view_.LogChanged();
}

void ConversionDriver::EnableControlsAfterConversion() {
  ApplyAudioOnlyControls(settings_.model);
  view_.SetControlsEnabled(true);
}

// ---- What the tasks report ----

void ConversionDriver::MarkEnded(int entry, EntryOutcome outcome, const std::string& message,
                                 const std::string& outputPath) {
  list_.SetOutcome(entry, outcome, outcome == EntryOutcome::Failed ? message : std::string(),
                   outputPath);
  view_.EntryEnded(entry, outcome, message, outputPath);
  meter_.EntryEnded(entry, outcome);
  log_.EntryEnded(list_, entry, outcome, message);
  view_.LogChanged();
  // A stopped run's last end comes after the run is over.
  if (RunUnderWay()) ShowRunStatus();
}

void ConversionDriver::ShowRunStatus() {
  std::vector<std::optional<int64_t>> comingMs;
  for (int i = walk_.currentIndex + 1; i < list_.Count(); ++i) {
    const FileEntry& entry = list_.At(i);
    if (!entry.Checked || (plan_.skipDone && entry.IsDone())) continue;
    const std::optional<int64_t> lengthMs = DurationColumnMs(entry.Text(Column::Duration));
    comingMs.push_back(lengthMs ? std::optional<int64_t>(static_cast<int64_t>(
                                      static_cast<double>(*lengthMs) * WorkWeight(entry)))
                                : std::nullopt);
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
  if (const std::optional<int> percent =
          ProgressPercent(currentDurationMs, totalOutputDurationMs)) {
    list_.SetText(entry, Column::Progress, PercentText(*percent));
    if (shown) view_.SetProgressPosition(*percent);
  }
  if (shown) view_.SetStatusText(FileSizeText(currentSizeBytes));
  list_.SetText(entry, Column::Frames, FramesText(frameNumber));
  meter_.Progress(entry, currentDurationMs, totalOutputDurationMs);
  if (RunUnderWay()) ShowRunStatus();
}

void ConversionDriver::ShowEnd(uint64_t serial, bool exception, const std::string& message,
                               const std::string& writtenPath) {
  if (serial == 0) {
    if (walk_.listFinished && running_.empty()) {
      component_.ClearAllTasks();
      view_.SetProgressPosition(0);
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
  if (phase_ == DriverPhase::Converting) Enter(RunPhase());
  if (phase_ == DriverPhase::Stopping && running_.empty()) Enter(DriverPhase::Idle);
  const EntryOutcome outcome = exception  ? EntryOutcome::Failed
                               : aborted_ ? EntryOutcome::Stopped
                                          : EntryOutcome::Done;
  const std::string output = writtenPath.empty() ? task.outputPath : writtenPath;
  if (task.entry < list_.Count()) {
    if (outcome == EntryOutcome::Done && task.keepDates) {
      const std::string& source = list_.At(task.entry).Caption;
      if (const std::string problem = CopyModificationTime(source, output); !problem.empty())
        log_.DateNotKept(list_, task.entry, problem);
    }
    MarkEnded(task.entry, outcome, message, output);
  }
  ContinueRun();
}

void ConversionDriver::TakeLogLines() {
  // Outside a run (the probe while files are added) the lines tell the user nothing.
  ConversionLog::EntryOfTask entryOf;
  if (Running()) {
    entryOf = [this](uint64_t run, uint64_t serial) -> std::optional<int> {
      if (serial == 0) return -1;
      // A line of a task whose end was shown, or of an earlier run, belongs to an entry
      // already shown ended.
      const auto task = run == run_.load() ? FindRunning(serial) : running_.end();
      if (task == running_.end()) return std::nullopt;
      return task->entry;
    };
  }
  if (log_.TakeWaiting(list_, entryOf)) view_.LogChanged();
}
