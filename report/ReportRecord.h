#pragma once
// One input's line in a run's report: what became of it, where its output is, what it
// cost. Many processes, on many machines, may append to one report; the last line of an
// input is its last word.

#include <cstdint>
#include <optional>
#include <string>

enum class ReportOutcome { Done, Failed, Stopped, Skipped };

// "done", "failed", "stopped", "skipped": the report's words.
const char* ReportOutcomeName(ReportOutcome outcome);
// The outcome a word names, or none.
std::optional<ReportOutcome> ReportOutcomeNamed(const std::string& name);

// How close the output's pictures are to those that went into the encoder.
struct QualityScore {
  double psnrDb = 0;  // weighted YUV average
  double ssim = 0;    // luma, 0 to 1
};

struct ReportRecord {
  std::string input;   // the path as given to the run
  std::string output;  // the output written, or the one it was to be; empty: none
  std::string format;  // the format's short name
  ReportOutcome outcome = ReportOutcome::Failed;
  std::string reason;  // why it failed; empty otherwise
  double seconds = 0;  // wall time from the start of the input's conversion to its end
  std::optional<int64_t> inputBytes;
  std::optional<int64_t> outputBytes;
  std::optional<double> durationSeconds;  // the input's playing time, where known
  std::string host;
  std::string shard;  // "K/N" when the run took a share of its list; empty otherwise
  std::optional<QualityScore> quality;
  int64_t endedUnixMs = 0;  // when the line was written, in ms since 1970 (UTC)
};
