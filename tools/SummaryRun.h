#pragma once
// flarovex-cli --summary REPORT...: the totals of run reports, with the exit status the
// run would have had by each input's last word.

#include <string>
#include <vector>

#include "tools/CliRun.h"
#include "tools/ConsoleOutput.h"

CliExit RunSummary(const std::vector<std::string>& reports, ConsoleOutput& console);
