#pragma once
// A report file that many processes append to at once, on one machine or on many that
// share its folder: each record is one write() of one whole line, opened with O_APPEND,
// and the file is never rewritten. Lines are kept under PIPE_BUF, which writes of
// every kind take whole. One thread at a time.

#include <string>

#include "report/ReportRecord.h"

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens `path` for appending, creating it when missing. 0, or the errno value.
  int Open(const std::string& path);
  // Appends the record's line. 0, or the errno value of the write that failed (a write
  // cut short counts as failed: the reader passes over the torn line).
  int Append(const ReportRecord& record);

 private:
  int fd_ = -1;
  // The file did not end in a line feed (its writer was killed in a write): the first
  // line written starts on a line of its own.
  bool endTornLine_ = false;
};
