#pragma once
// The task builder: walks to the next checked entry of the file list and queues it in the
// engine component as one task (output name, script input, option records). It reports
// what it did and changes no state of the run: the conversion driver, its one caller,
// decides what follows and alone stops, clears and starts the component. Runs on the
// user-interface thread while no task runs.

#include <string>
#include <vector>

#include "component/EngineComponent.h"
#include "filelist/FileList.h"
#include "profiles/settings/ConversionSettings.h"
#include "tasks/RunInputs.h"

enum class BuildOutcome {
  HandedOver,   // the entry's task is queued with its output, ready to start
  Refused,      // the engine refused the entry's input or output; nothing is queued
  Failed,       // the task could not be built (a box that does not read, a script that
                // cannot be written); nothing is queued
  NothingLeft,  // no checked entry after the previous one
};

struct TaskBuilderContext {
  VUDozuvEVA& component;
  const FileList& list;
  const ConversionSettings& settings;
  std::string programFolder;  // the running program's folder, ending in "/"
  std::string scriptFolder;   // where script inputs are written, ending in "/"
  // A run that goes on with what is left: entries already done are passed over like
  // unchecked ones.
  bool skipDone = false;
  // The outputs of tasks converting now: no other task is given one of them.
  std::vector<std::string> claimedOutputs = {};
  // The run's inputs: overwriting never replaces one of them. None: only the entry's own.
  const RunInputs* runInputs = nullptr;
};

// What one call did.
struct BuiltTask {
  BuildOutcome outcome = BuildOutcome::NothingLeft;
  // The entry the walk stopped at: the one built, or for NothingLeft the list's last.
  int entry = -1;
  bool lastEntry = false;    // `entry` is the list's last one
  bool scriptInput = false;  // the engine reads a script standing for the entry's file
  std::string inputPath;     // the entry's file, or the script standing for it
  std::string outputPath;
  std::string reason;  // why the entry failed (Refused, Failed)
};

// Walks from the entry after `previousEntry` (-1 before the first) over unchecked entries
// to the next checked one, or to the last entry when none is checked, and builds its task.
// Outputs go to the output folder, or with SaveNextToSource to the input's own folder,
// named to fit it. With KeepDatesAndTags the output takes the source's tags. A stopped
// task's file is removed, or with KeepStoppedPart kept under a name that says so; a later
// task of the same file replaces that part. Clears the scripts of earlier tasks first.
BuiltTask BuildNextTask(const TaskBuilderContext& context, int previousEntry);
