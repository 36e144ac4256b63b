/*
 * Tests ReportLine, which renders a ReportRecord as one newline-ended JSON line within a byte
 * limit, and ParseReportLine, which reads such a line back. A full record survives the round trip,
 * and unknown optional values are written as null and read back as empty. An over-long reason is
 * cut to fit, and torn or foreign lines yield no record.
 */
#include <gtest/gtest.h>

#include "report/ReportLine.h"

namespace {

ReportRecord FullRecord() {
  ReportRecord r;
  r.input = "lib/a/clip \"1\".avi";
  r.output = "/out/a/clip \"1\".mp4";
  r.format = "mp4-h264";
  r.outcome = ReportOutcome::Failed;
  r.reason = "No space left on device";
  r.seconds = 12.345;
  r.inputBytes = 1234567890123;
  r.outputBytes = 42;
  r.durationSeconds = 61.5;
  r.host = "node-7";
  r.shard = "3/4";
  r.quality = QualityScore{41.3, 0.982};
  r.endedUnixMs = 1741064767089;  // 2025-03-04T05:06:07.089Z
  return r;
}

TEST(ReportLine, ARecordComesBackFromItsLine) {
  const ReportRecord r = FullRecord();
  // 4096 is the byte limit, and this record fits well under it, so nothing is cut.
  const std::string line = ReportLine(r, 4096);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  EXPECT_NE(line.find("\"ended\":\"2025-03-04T05:06:07.089Z\""), std::string::npos) << line;
  // Quality scores are written with four decimals.
  EXPECT_NE(line.find("\"quality\":{\"psnr\":41.3000,\"ssim\":0.9820}"), std::string::npos) << line;
  // The trailing newline is stripped before parsing, as a line reader would.
  const std::optional<ReportRecord> back = ParseReportLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back) << line;
  EXPECT_EQ(back->input, r.input);
  EXPECT_EQ(back->output, r.output);
  EXPECT_EQ(back->format, r.format);
  EXPECT_EQ(back->outcome, r.outcome);
  EXPECT_EQ(back->reason, r.reason);
  // seconds is compared within half a millisecond to allow for rounding in the written text, while
  // the end time must come back exact to the millisecond.
  EXPECT_NEAR(back->seconds, r.seconds, 0.0005);
  EXPECT_EQ(back->inputBytes, r.inputBytes);
  EXPECT_EQ(back->outputBytes, r.outputBytes);
  EXPECT_EQ(back->durationSeconds, r.durationSeconds);
  EXPECT_EQ(back->host, r.host);
  EXPECT_EQ(back->shard, r.shard);
  EXPECT_EQ(back->endedUnixMs, r.endedUnixMs);
  ASSERT_TRUE(back->quality);
  EXPECT_NEAR(back->quality->ssim, 0.982, 1e-9);
}

TEST(ReportLine, UnknownValuesAreNull) {
  ReportRecord r;
  r.input = "a.avi";
  r.outcome = ReportOutcome::Skipped;
  const std::string line = ReportLine(r, 4096);
  for (const char* part : {"\"reason\":null", "\"output\":null", "\"input_bytes\":null",
                           "\"duration\":null", "\"shard\":null"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  // With no quality set, the key is left out entirely instead of being written as null.
  EXPECT_EQ(line.find("quality"), std::string::npos);
  const auto back = ParseReportLine(line);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->inputBytes);
  EXPECT_FALSE(back->durationSeconds);
}

// A long reason is cut on a character so that the line stays one write's worth.
TEST(ReportLine, ALongReasonIsCutToFit) {
  ReportRecord r = FullRecord();
  r.reason.clear();
  // 2000 repeats of a two-byte character plus a control byte make a reason far longer than the
  // 1000-byte limit below.
  for (int i = 0; i < 2000; ++i) r.reason += "\xc3\xa9\x01";  // é and a control character
  const std::string line = ReportLine(r, 1000);
  EXPECT_LE(line.size(), 1000u);
  const auto back = ParseReportLine(line);
  ASSERT_TRUE(back) << line;
  EXPECT_FALSE(back->reason.empty());
  // rfind starting at position 0 tests for a prefix, so the parsed reason must be a leading part
  // of the original.
  EXPECT_EQ(r.reason.rfind(back->reason, 0), 0u) << "a beginning of the reason";
}

// Cutting a valid line anywhere, even two bytes short of its end, leaves no record.
TEST(ReportLine, TornAndForeignLinesAreNoRecords) {
  const std::string line = ReportLine(FullRecord(), 4096);
  for (size_t cut : {size_t{1}, size_t{40}, line.size() / 2, line.size() - 2})
    EXPECT_FALSE(ParseReportLine(line.substr(0, cut))) << cut;
  EXPECT_FALSE(ParseReportLine("{\"input\":\"a\",\"outcome\":\"lost\"}"));
  EXPECT_FALSE(ParseReportLine("{\"outcome\":\"done\"}"));
  EXPECT_FALSE(ParseReportLine("[1,2]"));
  // An unknown extra key is accepted, but an unknown outcome, a missing input or a non-object is
  // not.
  EXPECT_TRUE(ParseReportLine("{\"input\":\"a\",\"outcome\":\"done\",\"later\":[1]}"));
}

}  // namespace
