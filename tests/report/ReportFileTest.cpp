/*
 * Tests ReportFile, which appends report lines to a path that several processes may share. Forked
 * children write to one file at once, and every line must parse and appear exactly once. A partial
 * last line left by a killed writer must not merge with the next appended line. A failed Open
 * returns the system's errno value.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "report/ReportFile.h"
#include "report/ReportLine.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Splits on newlines. getline also returns a last line that has no newline, so a torn tail shows
// up as a line of its own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Processes appending to one report at once lose no line and tear none: each line is one
// write. Lines of nearly PIPE_BUF make a torn write likely if any were split.
TEST(ReportFile, ProcessesAppendingAtOnceKeepEveryLineWhole) {
  ScratchFolder dir;
  const std::string path = dir / "report.jsonl";
  constexpr int kProcesses = 6;
  constexpr int kLinesEach = 300;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child branch, _exit keeps the child from returning into the test framework. Its exit
    // code, 1 for Open and 2 for Append, is what the parent checks through waitpid.
    if (child == 0) {
      ReportFile report;
      if (report.Open(path) != 0) _exit(1);
      ReportRecord record;
      record.outcome = ReportOutcome::Done;
      record.reason = std::string(3500, 'r');
      for (int i = 0; i < kLinesEach; ++i) {
        record.input = "p" + std::to_string(p) + "/" + std::to_string(i);
        if (report.Append(record) != 0) _exit(2);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, int> seen;
  for (const std::string& line : Lines(ReadText(path))) {
    const auto record = ParseReportLine(line);
    ASSERT_TRUE(record) << line.substr(0, 80);
    ++seen[record->input];
  }
  // 6 × 300 = 1800 distinct inputs, each seen once, shows that no line was lost, duplicated or
  // spliced into another.
  EXPECT_EQ(seen.size(), size_t{kProcesses * kLinesEach});
  for (const auto& [input, count] : seen) EXPECT_EQ(count, 1) << input;
}

// A line torn by a writer killed in its write does not swallow the next writer's line.
TEST(ReportFile, ALineAfterATornOneStartsOnItsOwn) {
  ScratchFolder dir;
  const std::string path = dir / "report.jsonl";
  std::ofstream(path) << "{\"input\":\"whole\",\"outcome\":\"done\"}\n{\"input\":\"to";
  ReportFile report;
  ASSERT_EQ(report.Open(path), 0);
  ReportRecord record;
  record.input = "after";
  record.outcome = ReportOutcome::Skipped;
  ASSERT_EQ(report.Append(record), 0);
  ASSERT_EQ(report.Append(record), 0);
  const std::vector<std::string> lines = Lines(ReadText(path));
  // The old whole line, the torn fragment and the two appends make four lines. The first append
  // therefore began on a new line even though the file did not end with one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(ParseReportLine(lines[1]));
  EXPECT_EQ(ParseReportLine(lines[2])->input, "after");
  EXPECT_EQ(ParseReportLine(lines[3])->input, "after");
}

// Open gives ENOENT for a missing parent folder rather than creating it.
TEST(ReportFile, AFolderThatIsNotThereIsTheSystemsReason) {
  ScratchFolder dir;
  ReportFile report;
  EXPECT_EQ(report.Open(dir / "missing/report.jsonl"), ENOENT);
}

}  // namespace
