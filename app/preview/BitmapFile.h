#pragma once
// Pictures saved as Windows bitmaps: 24 bits per pixel, rows bottom-up, each padded to
// a multiple of four bytes.

#include <cstdint>
#include <string>
#include <vector>

// A picture in memory: blue, green, red (and one unused byte when `bytesPerPixel` is 4)
// per pixel, rows top-down, `stride` bytes apart.
struct Picture {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 4;
  size_t stride = 0;
  std::vector<uint8_t> pixels;
};

// Writes `picture` to a new file at `path` (an existing file is never replaced). False
// with `error` set when it cannot be written; nothing is left behind then.
bool SaveBitmap(const Picture& picture, const std::string& path, std::string& error);
