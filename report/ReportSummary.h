#pragma once
// The totals of one or more reports: each input counts by its last word (the line that
// ended last; reports of runs that were stopped and run again hold several lines for
// one input), the run's speed by all its conversions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report/ReportRecord.h"

struct ReportTotals {
  int inputs = 0;
  int done = 0, skipped = 0, failed = 0, stopped = 0;
  // Of the inputs whose last word is failed: those a later run may mend.
  int failedMayMend = 0;
  struct Failure {
    int count = 0;
    std::string firstInput;
  };
  std::map<std::string, Failure> failures;  // by reason
  // Of the inputs done (by their last conversion that ended done, also where a later run
  // skipped them): their bytes, and the playing time of those that told it.
  int64_t inputBytes = 0, outputBytes = 0;
  int doneBefore = 0;  // inputs skipped whose conversion an earlier run reported
  double mediaSeconds = 0;
  // Conversions that ended done (runs again included), and the wall time from the first
  // conversion's start to the last one's end.
  int conversionsDone = 0;
  double wallSeconds = 0;
  int unreadableLines = 0;  // torn or foreign lines passed over
};

// Adds the records of one report's text (its lines in the order written).
class ReportTally {
 public:
  void AddText(const std::string& text);
  void Add(const ReportRecord& record);
  ReportTotals Totals() const;

 private:
  std::vector<ReportRecord> lastWord_;                 // by input, in the order first seen
  std::vector<std::optional<ReportRecord>> lastDone_;  // by input as lastWord_
  std::map<std::string, size_t> inputIndex_;           // input -> its place in lastWord_
  int64_t firstStartMs_ = 0, lastEndMs_ = 0;
  bool anyConversion_ = false;
  int conversionsDone_ = 0;
  int unreadable_ = 0;
};

// The totals as lines of text for a terminal.
std::string SummaryText(const ReportTotals& totals);
