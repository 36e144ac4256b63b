/*
 * Folds report lines into each input's last word plus run-wide counters, then renders the totals
 * as terminal text. AddText splits a report into lines and hands each parsed record to Add. Add
 * keeps, per input, the latest record and the latest done record, and widens the span from the
 * earliest conversion start to the latest end. Totals only reads that state, so more text can be
 * added after a call; SummaryText only formats a ReportTotals.
 */
#include "report/ReportSummary.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "report/ReportLine.h"
#include "report/RetryReasons.h"

namespace {

constexpr double kSecondsPerHour = 3600;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Bytes in the largest unit that keeps the number at or above 1 (decimal units).
std::string BytesText(int64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB"};
  // Scales the magnitude and puts the sign back afterwards: -2,500 gives "-2.5 kB" and 999 gives
  // "999 B" with no decimals. Past TB the number simply grows.
  double value = static_cast<double>(bytes < 0 ? -bytes : bytes);
  size_t unit = 0;
  while (value >= 1000 && unit + 1 < std::size(kUnits)) value /= 1000, ++unit;
  return std::string(bytes < 0 ? "-" : "") + Fixed(value, unit == 0 ? 0 : 1) + " " + kUnits[unit];
}

std::string WallText(double seconds) {
  // Rounds to the nearest second before splitting into hours, minutes and seconds: 3,725.4 s gives
  // "1:02:05". Hours are not capped at 24.
  const auto whole = static_cast<int64_t>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  return text;
}

}  // namespace

void ReportTally::AddText(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    // Lines holding only spaces, tabs or carriage returns are skipped without counting as
    // unreadable. A last line with no line feed is still parsed.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (const std::optional<ReportRecord> record = ParseReportLine(line)) {
      Add(*record);
    } else {
      ++unreadable_;
    }
  }
}

void ReportTally::Add(const ReportRecord& record) {
  // A new input takes the next free slot, so lastWord_ and lastDone_ grow together and stay
  // indexed alike. An older line never replaces a newer one; on equal end times the one added
  // later wins.
  const auto [place, added] = inputIndex_.try_emplace(record.input, lastWord_.size());
  if (added) {
    lastWord_.push_back(record);
    lastDone_.emplace_back();
  } else if (record.endedUnixMs >= lastWord_[place->second].endedUnixMs) {
    lastWord_[place->second] = record;
  }
  std::optional<ReportRecord>& done = lastDone_[place->second];
  if (record.outcome == ReportOutcome::Done && (!done || record.endedUnixMs >= done->endedUnixMs))
    done = record;
  // Skipped lines are not conversions: they can change the last word but not the done count or the
  // time span.
  if (record.outcome == ReportOutcome::Skipped) return;
  if (record.outcome == ReportOutcome::Done) ++conversionsDone_;
  // The start is derived from the end and the wall time: ended at 10,000 ms after 2.5 s gives
  // 7,500 ms. anyConversion_ keeps the zero initial values out of the min and max.
  const int64_t startMs = record.endedUnixMs - static_cast<int64_t>(record.seconds * 1000);
  firstStartMs_ = anyConversion_ ? std::min(firstStartMs_, startMs) : startMs;
  lastEndMs_ = anyConversion_ ? std::max(lastEndMs_, record.endedUnixMs) : record.endedUnixMs;
  anyConversion_ = true;
}

ReportTotals ReportTally::Totals() const {
  ReportTotals totals;
  totals.inputs = static_cast<int>(lastWord_.size());
  for (size_t i = 0; i < lastWord_.size(); ++i) {
    const ReportRecord& record = lastWord_[i];
    const std::optional<ReportRecord>& done = lastDone_[i];
    // Bytes and media time come from the latest done record, and only when the last word is done
    // or skipped. An input done once but failed last adds nothing.
    if (done &&
        (record.outcome == ReportOutcome::Done || record.outcome == ReportOutcome::Skipped)) {
      totals.inputBytes += done->inputBytes.value_or(0);
      totals.outputBytes += done->outputBytes.value_or(0);
      totals.mediaSeconds += done->durationSeconds.value_or(0);
      totals.doneBefore += record.outcome == ReportOutcome::Skipped ? 1 : 0;
    }
    switch (record.outcome) {
      case ReportOutcome::Done:
        ++totals.done;
        break;
      case ReportOutcome::Skipped:
        ++totals.skipped;
        break;
      case ReportOutcome::Stopped:
        ++totals.stopped;
        break;
      case ReportOutcome::Failed: {
        ++totals.failed;
        if (RetryMayMend(record.reason)) ++totals.failedMayMend;
        ReportTotals::Failure& failure = totals.failures[record.reason];
        // The example is the first input, in first-seen order, that failed for this reason.
        if (failure.count++ == 0) failure.firstInput = record.input;
        break;
      }
    }
  }
  totals.conversionsDone = conversionsDone_;
  totals.wallSeconds = anyConversion_ ? static_cast<double>(lastEndMs_ - firstStartMs_) / 1000 : 0;
  totals.unreadableLines = unreadable_;
  return totals;
}

std::string SummaryText(const ReportTotals& t) {
  std::string text = std::to_string(t.inputs) + (t.inputs == 1 ? " input: " : " inputs: ") +
                     std::to_string(t.done) + " done, " + std::to_string(t.skipped) + " skipped, " +
                     std::to_string(t.failed) + " failed, " + std::to_string(t.stopped) +
                     " stopped\n";
  if (!t.failures.empty()) {
    text += "failed, by reason:\n";
    // The most frequent reasons first.
    std::vector<std::pair<std::string, ReportTotals::Failure>> reasons(t.failures.begin(),
                                                                       t.failures.end());
    // The sort is stable, so reasons with equal counts stay in the map's order, by reason text.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
    for (const auto& [reason, failure] : reasons) {
      text += "  " + std::to_string(failure.count) + "  " +
              (reason.empty() ? std::string("(no reason given)") : reason) +
              (RetryMayMend(reason) ? "  [a retry may mend it]" : "") + "\n     e.g. " +
              failure.firstInput + "\n";
    }
  }
  if (t.done + t.doneBefore > 0) {
    const int64_t saved = t.inputBytes - t.outputBytes;
    text += "bytes: " + BytesText(t.inputBytes) + " in, " + BytesText(t.outputBytes) + " out, " +
            BytesText(saved) + " saved";
    // Guards the percentage against dividing by zero: 200 MB in and 50 MB out reads "150.0 MB
    // saved (75%)".
    if (t.inputBytes > 0)
      text += " (" +
              Fixed(100.0 * static_cast<double>(saved) / static_cast<double>(t.inputBytes), 0) +
              "%)";
    text += "\nmedia: " + Fixed(t.mediaSeconds / kSecondsPerHour, 2) + " hours converted\n";
  }
  if (t.wallSeconds > 0) {
    // Conversions per hour of span: 12 done in 1,800 s gives 24 files/hour.
    text += "speed: " + Fixed(t.conversionsDone * kSecondsPerHour / t.wallSeconds, 0) +
            " files/hour (" + std::to_string(t.conversionsDone) + " done in " +
            WallText(t.wallSeconds) + " from the first start to the last end)\n";
  }
  if (t.unreadableLines > 0)
    text += std::to_string(t.unreadableLines) + " unreadable line" +
            (t.unreadableLines == 1 ? "" : "s") + " passed over\n";
  return text;
}
