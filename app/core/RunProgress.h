#pragma once
// The whole run's progress, shown beside the file's: which of the run's entries is being
// converted, how far the run is, and an estimate of the time left from the entries'
// lengths and the speed measured so far. Plain data, on the driver's thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/FileList.h"

struct RunCounts {
  int done = 0;
  int failed = 0;
  int stopped = 0;
};

// The counts as the completion message's second line: "3 done, 1 failed, 0 stopped".
std::string CountsText(const RunCounts& counts);

struct RunStatus {
  bool converting = false;  // a run is under way; all else is empty without one
  int position = 0;         // the run's entries begun so far, the current one included
  int total = 0;            // the entries the run converts: begun and still to come
  int ended = 0;            // the run's entries that have ended
  std::string fileName;     // the current entry's file, without its folder
  int percent = 0;          // of the whole run
  std::optional<int64_t> timeLeftMs;
};

// The texts a view shows for `status`: the state ("Converting 2 of 7: clip.mp4", or "Ready"
// without a run), the files ended ("Files Done : 2 of 7") and the time left ("Time Left :
// 00:03:20", with "Unknown" until it can be told); the last two are empty without a run.
struct RunStatusTexts {
  std::string state;
  std::string files;
  std::string timeLeft;
};
RunStatusTexts StatusTexts(const RunStatus& status);

// An entry's Duration column ("01:02:05") in milliseconds; none for "Unknown" or any
// other text.
std::optional<int64_t> DurationColumnMs(std::string_view text);

// `remainingMs` of media at the speed of `convertedMs` in `elapsedMs`; none until enough
// has been measured to tell.
std::optional<int64_t> TimeLeftMs(int64_t convertedMs, int64_t elapsedMs, int64_t remainingMs);

// How much work a second of an entry's media is, against a second of a 640x360 picture:
// time goes with the pixels to decode, scale and encode. A file of sound alone is light;
// one not probed (restored from a kept list) counts as the reference.
double WorkWeight(const FileEntry& entry);

// Follows a run whose entries may convert several at once; each is named by a key (its
// list index). Lengths are weighted by their entries' WorkWeight for the time left.
class RunMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void Begin(Clock::time_point now);
  // The run's next entry begins; `lengthMs` from its Duration column, `weight` its
  // WorkWeight.
  void EntryBegun(int key, std::string fileName, std::optional<int64_t> lengthMs,
                  double weight = 1);
  // An entry's progress as the engine reports it.
  void Progress(int key, int64_t currentMs, int64_t totalMs);
  void EntryEnded(int key, EntryOutcome outcome);

  const RunCounts& Counts() const { return counts_; }
  // `comingMs`: the lengths of the entries still to come after those begun, each times
  // its WorkWeight. The file name is the one of the entry begun last of those converting.
  RunStatus Status(Clock::time_point now,
                   const std::vector<std::optional<int64_t>>& comingMs) const;

 private:
  struct Current {
    int key;
    std::string fileName;
    std::optional<int64_t> lengthMs;
    double weight = 1;
    int64_t convertedMs = 0;
  };
  Current* Find(int key);

  Clock::time_point start_{};
  RunCounts counts_;
  int begun_ = 0;
  int ended_ = 0;
  std::vector<Current> current_;  // begun and not ended, in the order they began
  std::string lastFileName_;
  int64_t convertedMs_ = 0;     // weighted media converted by the entries that ended
  int64_t knownLengthsMs_ = 0;  // weighted
  int knownLengths_ = 0;
};
