#pragma once
// The batch form of flarovex-cli: the files probed and listed, the settings chosen, and
// the conversion driver run over the list as the window runs it, with this program
// standing in for the window.

#include <string>
#include <vector>

#include "tools/CliRun.h"
#include "tools/ConsoleOutput.h"

// `args` without the program name, of the batch form (IsBatchCommandLine).
CliExit RunBatch(const std::vector<std::string>& args, ConsoleOutput& console);
