/*
 * Formats the progress, frame, size and percent texts shown while a file converts, each from the
 * engine's raw numbers.
 */
#include "app/core/ConversionTexts.h"

#include <algorithm>
#include <cmath>

std::optional<int> ProgressPercent(int currentDurationMs, int totalOutputDurationMs) {
  if (totalOutputDurationMs <= 0) return std::nullopt;
  // Negative progress counts as 0, and the 64-bit product keeps ms times 100 from overflowing int:
  // 1500 of 6000 ms gives 150000 / 6000 = 25, and overshoot is capped at 100 below.
  const int64_t share = std::max<int64_t>(currentDurationMs, 0) * 100 / totalOutputDurationMs;
  return static_cast<int>(std::min<int64_t>(share, 100));
}

std::string PercentText(int percent) { return std::to_string(percent) + "%"; }

std::string FramesText(int frameNumber) {
  return frameNumber == -1 ? " " : std::to_string(frameNumber);
}

std::string FileSizeText(int64_t currentSizeBytes) {
  const auto kilobytes = static_cast<int64_t>(std::nearbyint(currentSizeBytes / 1000.0));
  return "File Size : " + std::to_string(kilobytes) + " KBytes";
}
