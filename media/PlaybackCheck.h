#pragma once
// Whether a media file plays: opened as a player opens it, every sound and picture
// packet decoded to the end, and how long what came out lasts. Used before a source is
// given up for its output. Needs the media libraries loaded; any thread.

#include <optional>
#include <string>

struct PlaybackCheck {
  bool played = false;  // opened, and decoded to the end without an error
  std::string problem;  // why not, when not
  double seconds = 0;   // from the earliest decoded moment to the latest end
};

PlaybackCheck CheckPlayback(const std::string& path);

// The playing time of `path` as its container states it, or, where it states none, as
// its packets' time stamps span. None when it cannot be opened or holds no time.
std::optional<double> StatedSeconds(const std::string& path);
