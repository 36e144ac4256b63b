#include "app/core/ConversionDriver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "app/core/FileAdding.h"
#include "app/core/OutputFolderCheck.h"
#include "profiles/AudioOnlyFormats.h"

namespace {

constexpr int kIdleTicksBeforeNextStep = 2;
constexpr const char* kAllDone = "All Conversions Completed";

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
  component_.SetOnProgress([this](int, int frameNumber, int, int currentDurationMs, float, float,
                                  int64_t currentSizeBytes, int totalOutputDurationMs) {
    PostForCurrentTask([=, this] {
      ShowProgress(frameNumber, currentDurationMs, currentSizeBytes, totalOutputDurationMs);
    });
  });
  component_.SetOnTerminate([this](int index, bool, bool exception, const std::string& message) {
    // The name the run gave its output, while the task is sure to be there.
    std::string written = index >= 0 ? component_.TaskOutputFileName(index) : std::string();
    PostForCurrentTask(
        [=, this, written = std::move(written)] { ShowEnd(index, exception, message, written); });
  });
}

ConversionDriver::~ConversionDriver() {
  // Taking the slots waits for a handler that is running to return.
  component_.SetOnProgress(nullptr);
  component_.SetOnTerminate(nullptr);
}

void ConversionDriver::PostForCurrentTask(std::function<void()> call) {
  std::weak_ptr<ConversionDriver*> driver = self_;
  const uint64_t step = step_.load();
  view_.Post([driver = std::move(driver), step, call = std::move(call)] {
    const auto alive = driver.lock();
    if (alive && (*alive)->step_.load() == step) call();
  });
}

void ConversionDriver::Start() {
  view_.StopPreview();
  // A run in progress keeps its controls disabled; a stopped task whose end has not
  // arrived yet does not hold up a new run.
  if (isAddingFiles_ || timerEnabled_) return;
  list_.SetColumn(Column::Progress, "");
  if (list_.Count() == 0) {
    view_.Inform("Please Add Files To Convert!");
    return;
  }
  if (const auto problem = OutputFolderProblem(settings_.OutputFolder)) {
    view_.Inform(*problem);
    view_.ChooseOutputFolder();
    return;
  }
  state_.IsConverting = true;
  SetTimer(true);
  state_.IsAborted = false;
  view_.SetControlsEnabled(false);
  component_.ClearAllTasks();
  state_.CurrentIndex = -1;
  Step();
}

void ConversionDriver::Step() {
  component_.StopConversion();
  component_.ClearAllTasks();
  view_.SetProgressPosition(0);
  state_.LastEntry = false;
  state_.ListFinished = false;
  component_.ClearAllTasks();
  // The component holds no task of an earlier step any more: events from here on
  // concern the task this step starts.
  ++step_;
  awaitingEnd_ = false;

  const BuiltTask task =
      BuildNextTask(TaskBuilderContext{component_, list_, settings_, programFolder_, scriptFolder_},
                    state_.CurrentIndex);
  state_.CurrentIndex = task.entry;
  state_.LastEntry = task.lastEntry;
  currentOutput_ = task.outputPath;
  switch (task.outcome) {
    case BuildOutcome::HandedOver:
      // Until the engine reports progress on the script standing for the file.
      if (task.scriptInput) list_.SetText(task.entry, Column::Progress, "Loading");
      StartTask();
      break;
    case BuildOutcome::Refused:
      EntryNotHandedOver(task);
      if (task.lastEntry) {
        CompleteRun();
      } else {
        state_.IdleTicks = 0;
        state_.IsConverting = false;
      }
      return;
    case BuildOutcome::Failed:
      EntryNotHandedOver(task);
      component_.StopConversion();
      view_.SetProgressPosition(0);
      state_.IdleTicks = 0;
      state_.IsConverting = false;
      break;
    case BuildOutcome::NothingLeft:
      state_.IsConverting = false;
      break;
  }
  if (state_.LastEntry) state_.ListFinished = true;
}

void ConversionDriver::StartTask() {
  try {
    component_.StartConversion(1);
    awaitingEnd_ = component_.TaskCount() > 0;
  } catch (const std::exception&) {
    component_.StopConversion();
    EnableControlsAfterConversion();
  }
}

void ConversionDriver::EntryNotHandedOver(const BuiltTask& task) {
  list_.SetText(task.entry, Column::Progress, OutcomeText(EntryOutcome::Failed));
  view_.EntryEnded(task.entry, EntryOutcome::Failed, task.reason, task.outputPath);
}

void ConversionDriver::Tick() {
  if (asking_ || state_.IsConverting) return;
  if (state_.ListFinished) {
    SetTimer(false);
    component_.ClearAllTasks();
    view_.Inform(kAllDone);
    view_.SetProgressPosition(0);
    EnableControlsAfterConversion();
    state_.IsConverting = false;
    return;
  }
  if (++state_.IdleTicks < kIdleTicksBeforeNextStep) return;
  state_.IdleTicks = 0;
  state_.IsConverting = true;
  Step();
}

void ConversionDriver::Stop() {
  if (state_.IsConverting) {
    component_.PauseConversion();
    asking_ = true;
    const bool yes = view_.Confirm("Stop all conversions?");
    asking_ = false;
    if (!yes) {
      component_.ResumeConversion();
      return;
    }
    state_.IsAborted = true;
  }
  state_.ListFinished = true;
  SetTimer(false);
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  state_.IsConverting = false;
}

bool ConversionDriver::CanClose() {
  if (state_.IsConverting) return false;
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
  view_.Inform(kAllDone);
  component_.StopConversion();
  view_.SetProgressPosition(0);
  EnableControlsAfterConversion();
  state_.IsConverting = false;
  state_.ListFinished = true;
}

void ConversionDriver::EnableControlsAfterConversion() {
  ApplyAudioOnlyControls(settings_.model);
  view_.SetControlsEnabled(true);
}

void ConversionDriver::SetTimer(bool enabled) {
  timerEnabled_ = enabled;
  view_.SetTimerEnabled(enabled);
}

void ConversionDriver::ShowProgress(int frameNumber, int currentDurationMs,
                                    int64_t currentSizeBytes, int totalOutputDurationMs) {
  const int entry = state_.CurrentIndex;
  if (entry < 0 || entry >= list_.Count()) return;
  view_.ShowEntry(entry);
  if (totalOutputDurationMs > 0) {
    const int64_t share = std::max<int64_t>(currentDurationMs, 0) * 100 / totalOutputDurationMs;
    const int percent = static_cast<int>(std::min<int64_t>(share, 100));
    list_.SetText(entry, Column::Progress, std::to_string(percent) + "%");
    view_.SetProgressPosition(percent);
  }
  const auto kilobytes = static_cast<int64_t>(std::nearbyint(currentSizeBytes / 1000.0));
  view_.SetStatusText("File Size : " + std::to_string(kilobytes) + " KBytes");
  list_.SetText(entry, Column::Frames, frameNumber == -1 ? " " : std::to_string(frameNumber));
}

void ConversionDriver::ShowEnd(int index, bool exception, const std::string& message,
                               const std::string& writtenPath) {
  state_.IsConverting = false;
  if (index >= 0) {
    awaitingEnd_ = false;
    const EntryOutcome outcome = exception          ? EntryOutcome::Failed
                                 : state_.IsAborted ? EntryOutcome::Stopped
                                                    : EntryOutcome::Done;
    const int entry = state_.CurrentIndex;
    if (entry >= 0 && entry < list_.Count()) {
      list_.SetText(entry, Column::Progress, OutcomeText(outcome));
      view_.EntryEnded(entry, outcome, message, writtenPath.empty() ? currentOutput_ : writtenPath);
    }
  }
  if (state_.ListFinished && index < 0) {
    component_.ClearAllTasks();
    view_.SetProgressPosition(0);
    state_.IsConverting = false;
  }
}

void ConversionDriver::AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                                const std::function<void(int index)>& afterEach) {
  view_.StopPreview();
  if (state_.IsConverting) return;
  component_.ClearAllTasks();
  list_.SetColumn(Column::Progress, "");
  if (isAddingFiles_) return;
  isAddingFiles_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{isAddingFiles_};
  const std::vector<std::string> paths = chooseFiles();
  AddFilesToList(list_, component_.Probe(), paths, settings_.model.OutputLabel, UserDecimalPoint(),
                 afterEach);
}

void ConversionDriver::RemoveEntry(int index) {
  if (isAddingFiles_ || index < 0 || index >= list_.Count()) return;
  list_.Remove(index);
}

void ConversionDriver::ClearAll() {
  if (isAddingFiles_ || state_.IsConverting) return;
  component_.ClearAllTasks();
  list_.Clear();
}
