#pragma once
// The conversion driver: after Start it walks the file list from top to bottom and has
// the task builder queue one engine task per checked entry, which it starts; as many
// convert at once as the settings say (FilesAtOnce). Each task's end marks its entry, and
// the next entry starts as soon as that end is shown. The view's 200 ms timer ends the
// run once the list is through. It alone changes the run's state and drives the
// component.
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
#include <mutex>
#include <string>
#include <vector>

#include "app/core/DriverView.h"
#include "app/core/RunProgress.h"
#include "component/EngineComponent.h"
#include "profiles/ConversionSettings.h"
#include "profiles/FileList.h"
#include "profiles/ScriptFiles.h"
#include "tasks/TaskBuilder.h"

// The driver's state. Only the driver changes it; the component's handlers reach it
// through calls posted to the view's thread.
struct DriverState {
  bool IsConverting = false;  // a task is being started or is running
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

  // Start: checks the list and the output folder, then runs the first step. When some
  // checked entries are done and others not, the run goes on with the others and the
  // done ones stay done; otherwise every checked entry is converted.
  void Start();
  // Stop: while a task runs, pauses it and asks; No lets it go on, Yes stops the run.
  void Stop();
  // One tick of the view's timer.
  void Tick();
  // The close query: while a run is under way, in any state but Idle, it asks first; No
  // keeps the run and refuses. Then the component's handlers are cleared and its run
  // stopped.
  bool CanClose();

  // The list commands. Adding is refused during a run; a second Add File while one runs
  // only clears the Progress column. The adding lasts until every file added is probed
  // (AddFilesToList, with `afterEach`); files that are not regular are left out and the
  // view told. Remove, Clear and Start wait for the adding, Remove and Clear for the run.
  void AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                const std::function<void(int index)>& afterEach);
  void RemoveEntry(int index);
  void ClearAll();

  const DriverState& State() const { return state_; }
  bool IsAddingFiles() const { return isAddingFiles_; }
  // True from Start until the run is over and its last task's end has been shown.
  bool Running() const { return timerEnabled_ || !running_.empty(); }
  // A run is under way: any state but Idle.
  bool RunUnderWay() const { return timerEnabled_; }
  // What the last run did and what the engine logged meanwhile, a line each.
  const std::string& RunLog() const { return runLog_; }

 private:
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
  // The entry of `task` could not be handed over: marked failed.
  void EntryNotHandedOver(const BuiltTask& task);
  void StartTasks();
  // The entry that could not be handed over was the last one: the run ends now.
  void CompleteRun();
  // The run is over, `completed` through the list or stopped: the view hears it, with its
  // status emptied.
  void EndRun(bool completed);
  // Pauses a running task and asks whether to stop all; resumes it on No.
  bool AskToStop();
  // The run stops: timer off, the component stopped, the controls back.
  void StopRun();
  void EnableControlsAfterConversion();
  void MarkEnded(int entry, EntryOutcome outcome, const std::string& message,
                 const std::string& outputPath);

  void SetTimer(bool enabled);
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

  // The log: lines arrive on any thread and wait here until the view's thread takes them.
  void LogLine(uint64_t serial, const std::string& text);
  void TakeLogLines();
  void AddToRunLog(const std::string& line);

  VUDozuvEVA& component_;
  FileList& list_;
  ConversionSettings& settings_;
  DriverView& view_;
  std::string programFolder_;
  std::string scriptFolder_;

  DriverState state_;
  bool isAddingFiles_ = false;
  bool timerEnabled_ = false;
  bool asking_ = false;                 // the stop question is open
  bool continueAfterQuestion_ = false;  // an end was shown while the question was open
  bool skipDone_ = false;               // the run goes on with what is left
  int filesAtOnce_ = 1;                 // of this run
  // The component's tasks, in its order: each one's end is still to be shown.
  struct RunningTask {
    uint64_t serial;
    int entry;
    std::string outputPath;
    bool keepDates;
  };
  std::vector<RunningTask> running_;
  RunMeter meter_;
  std::string runLog_;

  // Runs so far; read by the component's threads to tag their events.
  std::atomic<uint64_t> run_{0};
  // Posted calls hold it weakly: once the driver is gone they do nothing.
  std::shared_ptr<ConversionDriver*> self_;

  struct LoggedLine {
    uint64_t run;
    uint64_t serial;  // 0: from a thread that runs no task
    std::string text;
  };
  std::mutex logMutex_;  // protects loggedLines_
  std::vector<LoggedLine> loggedLines_;
};
