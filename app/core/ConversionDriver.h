#pragma once
// The conversion driver: after Start it walks the file list from top to bottom and has
// the task builder queue one engine task per checked entry, which it starts; as many
// convert at once as the settings say (FilesAtOnce). Each task's end marks its entry, and
// the next entry starts as soon as that end is shown. The view's timer ends the run once
// the list is through. It alone changes the run's phase and drives the component.
//
// Its phases (DriverPhase), and what moves it from one to the next. The events: the
// commands Start, Stop and the close query (CanClose); "end", a task's end shown; "tick",
// the view's timer; "steps", the run's next steps, as many as it has room for, taken at
// once or, after an entry that failed at once, posted.
//
//   Idle --AddFiles--> Adding --added--> Idle, or Stopping while stopped tasks still end
//   Idle, Stopping --Start--> Between, and its steps at once
//   Between --steps--> Converting | Between | Completing | Idle (the last entry failed
//                      at once: the run is complete)
//   Converting --end--> Converting | Completing, or steps as from Between
//   Completing --tick--> Idle, with the completion message
//   Converting --Stop--> Asking;  Between, Completing --Stop--> Idle
//   Converting, Between, Completing --close query--> Asking
//   Asking --No--> Converting | Between | Completing, as the ends shown meanwhile left it
//   Asking --Yes--> Stopping, or Idle when nothing converts
//   Stopping --the last end--> Idle
//
// Runs on the view's thread. The engine component raises its events on the task's
// worker thread inside its lock; the driver copies them, with the task's serial, and
// posts them to the view's thread, never waiting there. Events of a task whose end was
// shown, or of an earlier run (a task stopped and replaced before its end was shown),
// are dropped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ConversionLog.h"
#include "app/core/DriverView.h"
#include "app/core/RunProgress.h"
#include "component/EngineComponent.h"
#include "filelist/FileList.h"
#include "profiles/settings/ConversionSettings.h"
#include "tasks/ScriptFiles.h"
#include "tasks/TaskBuilder.h"

enum class DriverPhase {
  Idle,        // no run, and nothing of one left to show
  Adding,      // files are being added; no run
  Between,     // a run: nothing converts, and its next step is due
  Converting,  // a run: tasks of it convert
  Completing,  // a run: the list is through and nothing converts; the next tick ends it
  Asking,      // a run: the stop question is open, its tasks paused
  Stopping,    // no run: tasks it stopped have still to show their end
};

// What the view reads of the driver. IsConverting follows from the phase; the others say
// where the walk through the list is and whether the user stopped the run.
struct DriverState {
  bool IsConverting = false;  // a task of the run is being started or converts
  bool IsAborted = false;     // the user confirmed the stop
  bool ListFinished = false;  // no further entry is to be started
  bool LastEntry = false;     // the latest step's entry is the list's last one
  int CurrentIndex = -1;      // the entry of the latest step; -1 before the first
};

class ConversionDriver {
 public:
  // `programFolder` ends in "/". Installs the component's progress, termination and log
  // handlers; all references must outlive the driver.
  ConversionDriver(VUDozuvEVA& component, FileList& list, ConversionSettings& settings,
                   DriverView& view, std::string programFolder,
                   std::string scriptFolder = ScriptFolderPath());
  ~ConversionDriver();
  ConversionDriver(const ConversionDriver&) = delete;
  ConversionDriver& operator=(const ConversionDriver&) = delete;

  // Start: checks the list and the output folder, then runs the first steps. When some
  // checked entries are done and others not, the run goes on with the others and the
  // done ones stay done; otherwise every checked entry is converted.
  void Start();
  // Stop: while a task converts, pauses it and asks; No lets it go on, Yes stops the run.
  void Stop();
  // One tick of the view's timer.
  void Tick();
  // The close query: while a run is under way it asks first; No keeps the run and
  // refuses. Then the component's handlers are cleared and its run stopped.
  bool CanClose();

  DriverPhase Phase() const { return phase_; }
  DriverState State() const;
  bool IsAddingFiles() const { return phase_ == DriverPhase::Adding; }
  // A run is under way: from Start until it completes or is stopped.
  bool RunUnderWay() const;
  // True from Start until the run is over and its last task's end has been shown.
  bool Running() const { return RunUnderWay() || !running_.empty(); }
  // What the last run did and what the engine logged meanwhile, a line each.
  const std::string& RunLog() const { return log_.Text(); }

  // For the list commands (ListCommands): no run and no adding, so the list may change.
  bool ListMayChange() const;
  // The list is about to change outside a run: tasks stopped whose end is still to be
  // shown are shown ended now, and what they raise later is dropped. Their ends would
  // land on entries that moved, or find their tasks cleared.
  void BeforeListChange();
  // The adding begins, from Idle or Stopping; false, and nothing changes, otherwise.
  bool BeginAdding();
  void EndAdding();
  // The component's tasks go.
  void ClearTasks();

 private:
  // The one place the phase changes. The timer runs while a run is under way.
  void Enter(DriverPhase next);
  // The phase of a run whose tasks and walk are as they are now.
  DriverPhase RunPhase() const;

  // The output folder is there, made now if need be; otherwise the user is told and the
  // folder chooser opens.
  bool OutputFolderReady();
  // Steps while the run has room for more tasks, then starts the tasks built.
  void Fill();
  // One driver step: the next checked entry's task is built; `handedOver` is set when it
  // was. False when the run's next step must wait for the view (an entry failed).
  bool Step(bool& handedOver);
  // The run goes on with its next steps, unless it is over, it has no room or the stop
  // question is open (then once it is answered No).
  void ContinueRun();
  // ContinueRun later: the view handles its events between entries that end at once.
  void PostContinueRun();
  void StartTasks();
  // The entry that could not be handed over was the last one: the run ends now.
  void CompleteRun();
  // The run is over, `completed` through the list or stopped: the view hears it, with its
  // status emptied.
  void EndRun(bool completed);
  // Pauses the converting tasks and asks whether to stop all; resumes them on No.
  bool AskToStop();
  // The run stops: the component stopped, the controls back.
  void StopRun();
  // The tasks whose end is still to be shown are shown stopped now; whatever they raise
  // later is dropped.
  void EndStoppedTasksNow();
  // The same after a run is over (Stopping): then Idle.
  void EndStoppedTasksOutsideRun();
  void EnableControlsAfterConversion();
  void MarkEnded(int entry, EntryOutcome outcome, const std::string& message,
                 const std::string& outputPath);

  void ShowProgress(uint64_t serial, int frameNumber, int currentDurationMs,
                    int64_t currentSizeBytes, int totalOutputDurationMs);
  // `serial` 0: the component's run is over. `writtenPath`: the output file the run
  // left, or empty.
  void ShowEnd(uint64_t serial, bool exception, const std::string& message,
               const std::string& writtenPath);
  void ShowRunStatus();
  // Posts `call` for this run; it runs only while the driver lives and no newer run has
  // begun.
  void PostForThisRun(std::function<void()> call);
  // The serial of the component's task `index`, inside its event; 0 for no task.
  uint64_t SerialOf(int index) const;
  struct RunningTask;
  // The running task of `serial`, or running_.end().
  std::vector<RunningTask>::iterator FindRunning(uint64_t serial);
  // The engine's lines that wait in the log go to the run's log and their entries'.
  void TakeLogLines();

  VUDozuvEVA& component_;
  FileList& list_;
  ConversionSettings& settings_;
  DriverView& view_;
  std::string programFolder_;
  std::string scriptFolder_;

  DriverPhase phase_ = DriverPhase::Idle;
  // Where the walk through the list is.
  struct Walk {
    int currentIndex = -1;
    bool lastEntry = false;
    bool listFinished = false;
  } walk_;
  bool aborted_ = false;  // the user confirmed the stop; until the next Start
  // Chosen by Start for the whole run.
  struct RunPlan {
    int filesAtOnce = 1;
    bool skipDone = false;  // the run goes on with what is left: done entries stay
    RunInputs inputs;       // never replaced by an output of the run
  } plan_;
  // The component's tasks, in its order: each one's end is still to be shown.
  struct RunningTask {
    uint64_t serial;
    int entry;
    std::string outputPath;
    bool keepDates;
  };
  std::vector<RunningTask> running_;
  RunMeter meter_;
  ConversionLog log_;

  // Runs so far; read by the component's threads to tag their events.
  std::atomic<uint64_t> run_{0};
  // Posted calls hold it weakly: once the driver is gone they do nothing.
  std::shared_ptr<ConversionDriver*> self_;
};
