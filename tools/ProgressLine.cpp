/*
 * append writes each part at the buffer's used length and caps that length at the room left, so an
 * overlong report is cut instead of overflowing the 256 bytes.
 */
#include "tools/ProgressLine.h"

#include <algorithm>
#include <cstdio>

std::string FormatProgressLine(const ProgressValues& v) {
  char text[256];
  int used = 0;
  auto append = [&](const char* format, auto... args) {
    const int room = static_cast<int>(sizeof text) - used;
    const int n = std::snprintf(text + used, room, format, args...);
    if (n > 0) used += std::min(n, room - 1);
  };
  if (v.frameNumber >= 0) {
    append("frame=%5d fps=%3d q=%3.1f ", v.frameNumber, v.framesPerSecond,
           static_cast<double>(v.quality));
  }
  append("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", v.currentSizeBytes / 1024.0,
         v.currentDurationMs / 1000.0, static_cast<double>(v.bitRateKbps));
  if (v.totalOutputDurationMs > 0) {
    const int64_t percent =
        std::clamp<int64_t>(int64_t{v.currentDurationMs} * 100 / v.totalOutputDurationMs, 0, 100);
    append(" %3d%%", static_cast<int>(percent));
  }
  return std::string(text, used);
}
