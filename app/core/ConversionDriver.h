#pragma once
// The conversion driver: after Start it walks the file list from top to bottom and has
// the task builder start one engine task per checked entry; each task's end marks its
// entry, and the view's 200 ms timer starts the next entry after two idle ticks.
//
// Runs on the view's thread. The engine component raises its events on the task's
// worker thread inside its lock; the driver copies them and posts them to the view's
// thread, never waiting there. Events of a task from before the current step (a task
// stopped and replaced before its end was shown) are dropped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/DriverView.h"
#include "component/VUDozuvEVA.h"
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
  bool LastEntry = false;     // the current entry is the list's last one
  int CurrentIndex = -1;      // the entry of the current step; -1 before the first
  int IdleTicks = 0;          // timer ticks seen in a row with nothing running
};

class ConversionDriver {
 public:
  // `programFolder` ends in "/". Installs the component's progress and termination
  // handlers; all references must outlive the driver.
  ConversionDriver(VUDozuvEVA& component, FileList& list, ConversionSettings& settings,
                   DriverView& view, std::string programFolder,
                   std::string scriptFolder = ScriptFolderPath());
  ~ConversionDriver();
  ConversionDriver(const ConversionDriver&) = delete;
  ConversionDriver& operator=(const ConversionDriver&) = delete;

  // Start: checks the list and the output folder, then runs the first step.
  void Start();
  // Stop: while a task runs, pauses it and asks; No lets it go on, Yes stops the run.
  void Stop();
  // One tick of the view's timer.
  void Tick();
  // The close query: false while converting; otherwise the component's handlers are
  // cleared and its run stopped.
  bool CanClose();

  // The list commands. Adding is refused during a conversion; a second Add File while
  // one runs only clears the Progress column. Remove and Clear wait for the adding.
  void AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                const std::function<void(int index)>& afterEach);
  void RemoveEntry(int index);
  void ClearAll();

  const DriverState& State() const { return state_; }
  bool IsAddingFiles() const { return isAddingFiles_; }
  // True from Start until the run is over and its last task's end has been shown.
  bool Running() const { return timerEnabled_ || awaitingEnd_; }

 private:
  // One driver step: the next checked entry's task is built and started.
  void Step();
  // The entry of `task` could not be handed over: marked failed, and the run goes on
  // with the next entry after the pause, or ends when this was the last.
  void EntryNotHandedOver(const BuiltTask& task);
  void StartTask();
  // The entry that could not be handed over was the last one: the run ends now.
  void CompleteRun();
  void EnableControlsAfterConversion();
  void SetTimer(bool enabled);
  void ShowProgress(int frameNumber, int currentDurationMs, int64_t currentSizeBytes,
                    int totalOutputDurationMs);
  // `writtenPath`: the output file the run left, or empty.
  void ShowEnd(int index, bool exception, const std::string& message,
               const std::string& writtenPath);
  // Posts `call` for this driver's current task; it runs only while the driver lives
  // and no newer step has begun.
  void PostForCurrentTask(std::function<void()> call);

  VUDozuvEVA& component_;
  FileList& list_;
  ConversionSettings& settings_;
  DriverView& view_;
  std::string programFolder_;
  std::string scriptFolder_;

  DriverState state_;
  bool isAddingFiles_ = false;
  bool timerEnabled_ = false;
  bool asking_ = false;       // the stop question is open
  bool awaitingEnd_ = false;  // a started task's end has not been shown yet
  std::string currentOutput_;

  // Steps so far; read by the component's threads to tag their events.
  std::atomic<uint64_t> step_{0};
  // Posted calls hold it weakly: once the driver is gone they do nothing.
  std::shared_ptr<ConversionDriver*> self_;
};
