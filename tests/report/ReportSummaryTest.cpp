/*
 * Tests ReportTally, which merges report text from several runs or shards into ReportTotals, and
 * SummaryText, which renders those totals. It also tests RetryMayMend, which judges from a
 * failure's reason text or errno whether a later run might succeed. Each input counts once by its
 * latest outcome, while bytes, media time and speed add up every Done line.
 */
#include <gtest/gtest.h>

#include "report/ReportLine.h"
#include "report/ReportSummary.h"
#include "report/RetryReasons.h"

namespace {

// Only Done lines get sizes and a media length: 1000 bytes in, 400 bytes out and 1800 seconds
// each.
std::string Line(const std::string& input, ReportOutcome outcome, int64_t endedMs,
                 double seconds = 0, const std::string& reason = {}) {
  ReportRecord r;
  r.input = input;
  r.outcome = outcome;
  r.endedUnixMs = endedMs;
  r.seconds = seconds;
  r.reason = reason;
  if (outcome == ReportOutcome::Done) {
    r.inputBytes = 1000;
    r.outputBytes = 400;
    r.durationSeconds = 1800;
  }
  return ReportLine(r, 4096);
}

// A run stopped and run again: each input counts by its last word, the speed by every
// conversion; a torn line from the killed run is passed over.
TEST(ReportSummary, EachInputCountsByItsLastWord) {
  const int64_t t = 1'700'000'000'000;
  ReportTally tally;
  tally.AddText(Line("a", ReportOutcome::Done, t + 10'000, 10) +
                Line("b", ReportOutcome::Stopped, t + 12'000, 2) + "{\"input\":\"c\",\"outc");
  // The second run, from another shard's file, written in another order.
  tally.AddText(Line("b", ReportOutcome::Done, t + 30'000, 5) +
                Line("a", ReportOutcome::Skipped, t + 20'000) +
                Line("c", ReportOutcome::Failed, t + 31'000, 1, "c: Unknown format") +
                Line("d", ReportOutcome::Failed, t + 32'000, 1, "d: No space left on device") +
                Line("e", ReportOutcome::Failed, t + 33'000, 1, "e: Unknown format"));
  const ReportTotals totals = tally.Totals();
  // The five inputs end as follows: b done, a skipped, and c, d and e failed. Only d's no-space
  // reason is one a later run may mend, and c's torn first line is the one unreadable line.
  EXPECT_EQ(totals.inputs, 5);
  EXPECT_EQ(totals.done, 1);
  EXPECT_EQ(totals.skipped, 1);
  EXPECT_EQ(totals.stopped, 0);
  EXPECT_EQ(totals.failed, 3);
  EXPECT_EQ(totals.failedMayMend, 1);
  EXPECT_EQ(totals.unreadableLines, 1);
  EXPECT_EQ(totals.inputBytes, 2000) << "a's conversion counts although its last word is skipped";
  // Two Done lines, a's and b's, give 2 × 1000 bytes in, 2 × 400 out and 2 × 1800 s = 3600 s,
  // which is one hour of media.
  EXPECT_EQ(totals.outputBytes, 800);
  EXPECT_DOUBLE_EQ(totals.mediaSeconds, 3600);
  EXPECT_EQ(totals.conversionsDone, 2);
  EXPECT_DOUBLE_EQ(totals.wallSeconds, 33.0);  // from a's start at t to e's end
  // 218 files/hour is 2 conversions over 33 s times 3600, rounded down from 218.2. The 1.2 kB
  // saved is 2000 − 800 = 1200 bytes, which is 60% of the input.
  const std::string text = SummaryText(totals);
  for (const char* part :
       {"5 inputs: 1 done, 1 skipped, 3 failed, 0 stopped\n",
        "2.0 kB in, 800 B out, 1.2 kB saved (60%)", "media: 1.00 hours converted",
        "speed: 218 files/hour", "1 unreadable line passed over"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Reasons are grouped, the most frequent first.
  EXPECT_LT(text.find("Unknown format"), text.find("No space left"));
}

// A reason may mend when it names a condition a later run may not meet again, such as a full disk,
// an exceeded quota, an I/O error or a stale handle. A fault of the input, a file size limit or an
// empty reason does not.
TEST(RetryReasons, OnlyWhatALaterRunMayNotMeet) {
  const struct {
    const char* reason;
    bool mayMend;
  } cases[] = {
      {"/out/a.mp4: No space left on device", true},
      {"error writing the trailer: Input/output error", true},
      {"Disk quota exceeded", true},
      {"/nfs/lib/a.avi: Stale file handle", true},
      {"/lib/a.avi: Unknown format", false},
      {"/lib/a.avi: Invalid data found when processing input", false},
      {"File too large", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RetryMayMend(c.reason), c.mayMend) << c.reason;
  // The errno form answers yes for a full disk and no for a permission error.
  EXPECT_TRUE(RetryMayMendError(ENOSPC));
  EXPECT_FALSE(RetryMayMendError(EACCES));
}

}  // namespace
