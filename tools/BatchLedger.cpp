/*
 * Keeps the outcome of every input of a batch run. Each end prints a console line, bumps a count
 * and, when a report file was given, appends a record stamped with format, host, shard and end
 * time. Begun stores a start time and input size per path, and Ended consumes them, so elapsed
 * seconds and the pre-conversion size come from that moment. NotListed and NotReached write report
 * records without console lines or outcome counts. SummaryLine and Exit read the totals, so they
 * belong after the run.
 */
#include "tools/BatchLedger.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

#include "filelist/FileList.h"
#include "report/RetryReasons.h"

namespace {

constexpr const char* kSkippedText = "Skipped";
constexpr const char* kNotReached = "not started: the run was stopped first";

// Empty when the path is empty, cannot be stat'ed, or is not a regular file, so a FIFO or a
// vanished input reports no size rather than a misleading one.
std::optional<int64_t> SizeOf(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return status.st_size;
}

int64_t NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte is held back from gethostname, so the name is always
  // terminated; a failure gives an empty host.
  return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// Skipped has no EntryOutcome counterpart, so it falls out of the switch to its own text.
const char* ShownOutcome(ReportOutcome outcome) {
  switch (outcome) {
    case ReportOutcome::Done:
      return OutcomeText(EntryOutcome::Done);
    case ReportOutcome::Failed:
      return OutcomeText(EntryOutcome::Failed);
    case ReportOutcome::Stopped:
      return OutcomeText(EntryOutcome::Stopped);
    case ReportOutcome::Skipped:
      break;
  }
  return kSkippedText;
}

}  // namespace

BatchLedger::BatchLedger(ConsoleOutput& console, ReportFile* report, std::string format,
                         std::string shard)
    : console_(console),
      report_(report),
      format_(std::move(format)),
      shard_(std::move(shard)),
      host_(HostName()),
      counts_{{ReportOutcome::Done, 0},
              {ReportOutcome::Failed, 0},
              {ReportOutcome::Stopped, 0},
              {ReportOutcome::Skipped, 0}} {}

void BatchLedger::Begun(const std::string& input) {
  // A second Begun for the same path replaces the first start.
  started_[input] = Start{std::chrono::steady_clock::now(), SizeOf(input)};
}

void BatchLedger::Ended(const std::string& input, const std::string& shown, ReportOutcome outcome,
                        const std::string& reason, const std::string& output,
                        std::optional<double> durationSeconds, bool retryMayMend) {
  // For example "a.mov -> /out/a.mp4: " followed by the Failed text and ": disk full"; a reason is
  // shown only for failures.
  std::string line = shown + " -> " + output + ": " + ShownOutcome(outcome);
  if (outcome == ReportOutcome::Failed && !reason.empty()) line += ": " + reason;
  console_.Summary(line);
  ++counts_[outcome];
  if (outcome == ReportOutcome::Failed && retryMayMend) ++mayMend_;

  ReportRecord record;
  record.input = input;
  record.output = output;
  record.outcome = outcome;
  record.reason = outcome == ReportOutcome::Failed ? reason : std::string();
  record.inputBytes = SizeOf(input);
  // The size taken at Begun wins over the one just read, since the input may be gone or replaced
  // by now; without a Begun there is no elapsed time.
  if (const auto start = started_.find(input); start != started_.end()) {
    record.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start->second.time)
            .count();
    record.inputBytes = start->second.inputBytes;
    started_.erase(start);
  }
  // Output sizes are read only where an output should exist.
  if (outcome == ReportOutcome::Done || outcome == ReportOutcome::Skipped)
    record.outputBytes = SizeOf(output);
  record.durationSeconds = durationSeconds;
  Write(std::move(record));
}

void BatchLedger::NotListed(const std::string& input, const std::string& reason) {
  // Counted apart from counts_, so SummaryLine puts it in the not-converted remainder and Exit
  // treats it as a failure.
  ++notConverted_;
  WriteUnconverted(input, ReportOutcome::Failed, reason);
}

void BatchLedger::NotReached(const std::string& input) {
  WriteUnconverted(input, ReportOutcome::Stopped, kNotReached);
}

void BatchLedger::WriteUnconverted(const std::string& input, ReportOutcome outcome,
                                   const std::string& reason) {
  ReportRecord record;
  record.input = input;
  record.outcome = outcome;
  record.reason = reason;
  record.inputBytes = SizeOf(input);
  Write(std::move(record));
}

void BatchLedger::Write(ReportRecord record) {
  // Without a report nothing is written; the console line and counts in Ended still happen.
  if (report_ == nullptr) return;
  record.format = format_;
  record.host = host_;
  record.shard = shard_;
  record.endedUnixMs = NowUnixMs();
  // Only the first append error is kept and announced, so a broken report gives one message, not
  // one per input.
  if (const int error = report_->Append(record); error != 0 && reportError_ == 0) {
    reportError_ = error;
    console_.Message("flarovex-cli: the report cannot be written: " +
                     std::error_code(error, std::generic_category()).message());
  }
}

std::string BatchLedger::SummaryLine(int files) const {
  const int done = Count(ReportOutcome::Done), failed = Count(ReportOutcome::Failed),
            stopped = Count(ReportOutcome::Stopped), skipped = Count(ReportOutcome::Skipped);
  // Inputs never counted by Ended fall into this remainder; for example 10 files with 6 done, 1
  // failed and 0 stopped leave 3 not converted.
  const int unconverted = files - done - failed - stopped - skipped;
  std::string text = std::to_string(files) + (files == 1 ? " file: " : " files: ") +
                     std::to_string(done) + " done, " + std::to_string(failed) + " failed, " +
                     std::to_string(stopped) + " stopped";
  if (skipped > 0) text += ", " + std::to_string(skipped) + " skipped";
  if (unconverted > 0) text += ", " + std::to_string(unconverted) + " not converted";
  return text;
}

CliExit BatchLedger::Exit(int stopSignal) const {
  // Ctrl-C wins over everything. Any other signal, a report error, a failure a retry may mend or a
  // stopped entry asks for a retry. Only then do plain failures give the failed status.
  if (stopSignal == SIGINT) return kExitStopped;
  if (stopSignal != 0 || reportError_ != 0 || mayMend_ > 0 || Count(ReportOutcome::Stopped) > 0)
    return kExitRetry;
  if (Count(ReportOutcome::Failed) > 0 || notConverted_ > 0) return kExitFailed;
  return kExitDone;
}
