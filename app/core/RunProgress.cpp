/*
 * Follows a conversion run and turns it into the status texts a view shows. RunMeter is fed in
 * order. Begin resets it. EntryBegun, Progress and EntryEnded then name entries by key, and Status
 * takes a snapshot of that state plus the lengths of the entries not yet begun. Lengths and
 * converted media are multiplied by their WorkWeight before they are summed, so a minute of a
 * large picture counts for more work than a minute of sound. TimeLeftMs scales the weighted media
 * still to do by the elapsed time per weighted millisecond done so far.
 */
#include "app/core/RunProgress.h"

#include <algorithm>
#include <cctype>

#include "base/Text.h"

namespace {

// A speed measured over less tells more about the start of a task than about the run.
constexpr int64_t kMinMeasuredMs = 2000;
constexpr int64_t kMsPerSecond = 1000;
// The reference picture has weight 1; a 1920x1080 picture gives 2073600 / 230400 = 9.
constexpr double kReferencePixels = 640.0 * 360;
// Sound alone: a few percent of the reference picture's work.
constexpr double kSoundWeight = 0.05;

// Truncates toward zero, so a weighted value can lose up to a millisecond.
int64_t Weighted(int64_t ms, double weight) {
  return static_cast<int64_t>(static_cast<double>(ms) * weight);
}

}  // namespace

std::string CountsText(const RunCounts& counts) {
  return std::to_string(counts.done) + " done, " + std::to_string(counts.failed) + " failed, " +
         std::to_string(counts.stopped) + " stopped";
}

RunStatusTexts StatusTexts(const RunStatus& status) {
  if (!status.converting) return {"Ready", "", ""};
  // Whole seconds, rounded up: a run that is not over has a second left at least.
  const std::string left =
      status.timeLeftMs
          ? FormatDuration(
                ':', static_cast<double>((*status.timeLeftMs + kMsPerSecond - 1) / kMsPerSecond))
          : "Unknown";
  return {"Converting " + std::to_string(status.position) + " of " + std::to_string(status.total) +
              ": " + status.fileName,
          "Files Done : " + std::to_string(status.ended) + " of " + std::to_string(status.total),
          "Time Left : " + left};
}

std::optional<int64_t> DurationColumnMs(std::string_view text) {
  int64_t seconds = 0;
  int fields = 0;
  while (!text.empty()) {
    const size_t colon = text.find(':');
    const std::string_view field = text.substr(0, colon);
    // Each field is one to nine digits, which keeps std::stoll and the sum below in range; a sign,
    // a blank or the word Unknown fails here.
    if (field.empty() || field.size() > 9 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return std::isdigit(c) != 0; }))
      return std::nullopt;
    // The fields are hours, minutes and seconds: "01:02:05" gives (1*60+2)*60+5 = 3725 s, returned
    // as 3725000 ms.
    seconds = seconds * 60 + std::stoll(std::string(field));
    ++fields;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
    // A trailing colon, as in "01:02:", is rejected rather than read as an empty field.
    if (text.empty()) return std::nullopt;
  }
  if (fields != 3) return std::nullopt;
  return seconds * kMsPerSecond;
}

std::optional<int64_t> TimeLeftMs(int64_t convertedMs, int64_t elapsedMs, int64_t remainingMs) {
  // No estimate comes from under two seconds of run, from nothing converted yet, or from a
  // negative remainder.
  if (elapsedMs < kMinMeasuredMs || convertedMs <= 0 || remainingMs < 0) return std::nullopt;
  // Example: 60000 weighted ms converted in 30000 ms elapsed, with 120000 left, gives 120000 *
  // 30000 / 60000 = 60000 ms.
  return static_cast<int64_t>(static_cast<double>(remainingMs) * elapsedMs / convertedMs);
}

double WorkWeight(const FileEntry& entry) {
  if (!entry.Probed) return 1;
  if (!entry.Video) return kSoundWeight;
  const double pixels = static_cast<double>(entry.Video->shown.width) * entry.Video->shown.height;
  // Tiny pictures are held at the sound weight, so no picture counts as less work than sound
  // alone.
  return std::max(pixels / kReferencePixels, kSoundWeight);
}

void RunMeter::Begin(Clock::time_point now) {
  *this = RunMeter();
  start_ = now;
}

RunMeter::Current* RunMeter::Find(int key) {
  const auto found = std::find_if(current_.begin(), current_.end(),
                                  [key](const Current& c) { return c.key == key; });
  // The pointer points into current_ and holds only until current_ next grows or shrinks.
  return found == current_.end() ? nullptr : &*found;
}

void RunMeter::EntryBegun(int key, std::string fileName, std::optional<int64_t> lengthMs,
                          double weight) {
  ++begun_;
  lastFileName_ = fileName;
  current_.push_back({key, std::move(fileName), lengthMs, weight});
  if (lengthMs) {
    // The length counted here stays fixed for the average in Status, even after Progress replaces
    // lengthMs.
    knownLengthsMs_ += Weighted(*lengthMs, weight);
    ++knownLengths_;
  }
}

void RunMeter::Progress(int key, int64_t currentMs, int64_t totalMs) {
  Current* entry = Find(key);
  if (entry == nullptr) return;
  // A negative position from the engine counts as nothing converted.
  entry->convertedMs = std::max<int64_t>(currentMs, 0);
  // The engine knows the length better than the list's whole seconds.
  if (totalMs > 0) entry->lengthMs = totalMs;
}

void RunMeter::EntryEnded(int key, EntryOutcome outcome) {
  Current* entry = Find(key);
  // A key not begun, or already ended, is ignored, so a repeated end is not counted twice.
  if (entry == nullptr) return;
  ++ended_;
  convertedMs_ += Weighted(entry->convertedMs, entry->weight);
  // The index is taken from the pointer before the erase invalidates it.
  current_.erase(current_.begin() + (entry - current_.data()));
  switch (outcome) {
    case EntryOutcome::Done:
      ++counts_.done;
      break;
    case EntryOutcome::Failed:
      ++counts_.failed;
      break;
    case EntryOutcome::Stopped:
      ++counts_.stopped;
      break;
  }
}

RunStatus RunMeter::Status(Clock::time_point now,
                           const std::vector<std::optional<int64_t>>& comingMs) const {
  RunStatus status;
  status.converting = true;
  status.position = begun_;
  status.total = begun_ + static_cast<int>(comingMs.size());
  status.ended = ended_;
  // With none converting, the file begun last stays named.
  status.fileName = current_.empty() ? lastFileName_ : current_.back().fileName;

  // Each ended entry counts whole, and each converting entry of known length adds its converted
  // fraction, at most 1. Example: 1 ended and one at half, with a total of 4, gives a share of 1.5
  // and 37 percent.
  double share = ended_;
  int64_t convertingMs = 0;
  for (const Current& entry : current_) {
    convertingMs += Weighted(entry.convertedMs, entry.weight);
    if (entry.lengthMs && *entry.lengthMs > 0)
      share += std::min(
          1.0, static_cast<double>(entry.convertedMs) / static_cast<double>(*entry.lengthMs));
  }
  if (status.total > 0) status.percent = static_cast<int>(share * 100 / status.total);

  // Entries of unknown length count as long as the known ones on average.
  int64_t knownMs = knownLengthsMs_;
  int known = knownLengths_;
  int unknown = 0;
  int64_t remainingMs = 0;
  for (const auto& length : comingMs) {
    if (!length) {
      ++unknown;
      continue;
    }
    knownMs += *length;
    ++known;
    remainingMs += *length;
  }
  // Entries still converting add their weighted remainder; an entry past its length adds nothing.
  for (const Current& entry : current_) {
    if (entry.lengthMs)
      remainingMs +=
          Weighted(std::max<int64_t>(*entry.lengthMs - entry.convertedMs, 0), entry.weight);
    else
      ++unknown;
  }
  if (unknown > 0) {
    // With only unknown lengths and no known one to average, the time left stays empty and shows
    // as Unknown.
    if (known == 0) return status;
    // Example: known lengths summing 600000 over 2 entries give each unknown entry 300000.
    remainingMs += unknown * (knownMs / known);
  }
  // The speed measured is the run's: entries converting at once count together.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
  status.timeLeftMs = TimeLeftMs(convertedMs_ + convertingMs, elapsed.count(), remainingMs);
  return status;
}
