#pragma once

#include <cstdint>
#include <vector>

// What the before-hook handler decides for one frame.
enum THookAction { haContinue, haIgnore, haStop };

// A time range, in microseconds, in which the frame hook runs.
struct THookRange {
  int64_t startUs = 0;
  int64_t endUs = 0;
  bool operator==(const THookRange&) const = default;
};

// A 24-bit picture handed to the custom-hook handler: rows of blue, green, red bytes,
// top row first.
struct THookBitmap {
  int width = 0;
  int height = 0;
  int strideBytes = 0;
  std::vector<uint8_t> pixels;
};
