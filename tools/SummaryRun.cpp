/*
 * Reads each report whole, tallies their texts and prints the totals; an unreadable report ends
 * the run with the usage status before anything is printed.
 */
#include "tools/SummaryRun.h"

#include <system_error>

#include "report/ReportSummary.h"
#include "tools/WorkList.h"

CliExit RunSummary(const std::vector<std::string>& reports, ConsoleOutput& console) {
  ReportTally tally;
  for (const std::string& path : reports) {
    std::string text;
    if (const int error = ReadWholeFile(path, text); error != 0) {
      console.Message("flarovex-cli: " + path + ": " +
                      std::error_code(error, std::generic_category()).message());
      return kExitUsage;
    }
    tally.AddText(text);
  }
  const ReportTotals totals = tally.Totals();
  std::string text = SummaryText(totals);
  text.pop_back();  // the line feed Summary adds
  console.Summary(text);
  // Stopped files or failures that may mend outrank plain failures, so the retry status wins over
  // the failed one.
  if (totals.stopped > 0 || totals.failedMayMend > 0) return kExitRetry;
  return totals.failed > 0 ? kExitFailed : kExitDone;
}
