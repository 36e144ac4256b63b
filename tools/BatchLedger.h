#pragma once
// What became of each input of a batch run: its line on the terminal, its line in the
// report, the counts of the closing summary and the exit status they make. On the run's
// own thread.

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "report/ReportFile.h"
#include "report/ReportRecord.h"
#include "tools/CliRun.h"
#include "tools/ConsoleOutput.h"

class BatchLedger {
 public:
  // `report` may be null (no report asked for); it must outlive the ledger. `format` is
  // the format's short name, `shard` "K/N" or empty.
  BatchLedger(ConsoleOutput& console, ReportFile* report, std::string format, std::string shard);

  // The input's conversion begins now; its size is taken now, while it is there.
  void Begun(const std::string& input);
  // It ended. `input` is the path as given, `shown` as the terminal shows it;
  // `retryMayMend` for a failure a later run may not meet. Sizes are read from the files.
  void Ended(const std::string& input, const std::string& shown, ReportOutcome outcome,
             const std::string& reason, const std::string& output,
             std::optional<double> durationSeconds, bool retryMayMend);
  // The input was never listed (a FIFO, a device): it counts as not converted.
  void NotListed(const std::string& input, const std::string& reason);
  // The run was stopped before the input's turn came.
  void NotReached(const std::string& input);

  int Count(ReportOutcome outcome) const { return counts_.at(outcome); }
  // "N files: D done, F failed, S stopped[, K skipped][, U not converted]".
  std::string SummaryLine(int files) const;
  // The exit status: `stopSignal` is the signal that stopped the run, or 0.
  CliExit Exit(int stopSignal) const;

 private:
  void Write(ReportRecord record);
  // The line of an input that never converted.
  void WriteUnconverted(const std::string& input, ReportOutcome outcome, const std::string& reason);

  ConsoleOutput& console_;
  ReportFile* report_;
  std::string format_, shard_, host_;
  struct Start {
    std::chrono::steady_clock::time_point time;
    std::optional<int64_t> inputBytes;
  };
  std::map<std::string, Start> started_;
  std::map<ReportOutcome, int> counts_;
  int notConverted_ = 0;
  int mayMend_ = 0;  // failures a later run may mend
  int reportError_ = 0;
};
