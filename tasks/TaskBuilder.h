#pragma once
// The task builder: turns the next checked entry of the file list into one engine task
// (output name, script input, option records) and starts it. Runs on the user-interface
// thread, called by the conversion driver only while no task runs.

#include <string>

#include "component/VUDozuvEVA.h"
#include "profiles/ConversionSettings.h"
#include "profiles/FileList.h"

// The conversion driver's state, which the builder reads and advances.
struct DriverState {
  bool IsConverting = false;  // a task is being started or is running
  bool IsAborted = false;     // the user confirmed the stop
  bool ListFinished = false;  // no further entry is to be started
  bool LastEntry = false;     // the current entry is the list's last one
  int CurrentIndex = -1;      // the entry of the current step; -1 before the first
  int IdleTicks = 0;          // timer ticks seen in a row with nothing running
};

// What the builder's failure paths ask of the driver.
class TaskBuilderHost {
 public:
  virtual ~TaskBuilderHost() = default;
  virtual void SetProgressPosition(int percent) = 0;
  // The entry that could not be handed over was the last one: the run ends now.
  virtual void CompleteRun() = 0;
  virtual void EnableControlsAfterConversion() = 0;
  // Why the task's entry failed before the task could run.
  virtual void EntryFailed(const struct BuiltTask& task, const std::string& reason) = 0;
  // The component holds no task of an earlier step any more; events from here on
  // concern the task this call starts.
  virtual void TasksCleared() = 0;
};

struct TaskBuilderContext {
  VUDozuvEVA& component;
  FileList& list;
  const ConversionSettings& settings;
  DriverState& state;
  TaskBuilderHost& host;
  std::string programFolder;  // the running program's folder, ending in "/"
  std::string scriptFolder;   // where script inputs are written, ending in "/"
};

// What one call handed to the engine.
struct BuiltTask {
  int entry = -1;         // -1: no checked entry was left
  bool started = false;   // a task was queued and started
  std::string inputPath;  // the entry's file, or the script standing for it
  std::string outputPath;
};

BuiltTask BuildNextTask(TaskBuilderContext& context);
