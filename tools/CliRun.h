#pragma once
// One engine task from the command line: options applied in order, the input opened,
// the output set up, the conversion run on this thread, progress and the outcome shown.

#include <string>
#include <vector>

#include "tools/ConsoleOutput.h"

// The process's exit status.
enum CliExit : int {
  kExitDone = 0,    // the conversion finished without exception
  kExitFailed = 1,  // a file could not be opened, or the conversion failed
  kExitUsage = 2,   // the command line is wrong, or the engine rejected a value
  // EX_TEMPFAIL: the batch mode was stopped by a signal other than Ctrl-C, or a file
  // failed for a reason a later run may mend (no space, an I/O error).
  kExitRetry = 75,
  kExitStopped = 130,  // stopped by Ctrl-C; the output got its trailer
};

// `args` without the program name. Loads the media libraries from the system.
CliExit RunCli(std::vector<std::string> args, ConsoleOutput& console);
