/*
 * Builds a complete bitmap file in memory (file header, info header, then the rows from the bottom
 * up, each padded) and writes it to a newly created file. Put16 and Put32 append values low byte
 * first. WriteAll loops over partial writes and retries interrupted ones.
 */
#include "app/preview/BitmapFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint16_t kBitsPerPixel = 24;
constexpr int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(value & 0xff);
  out.push_back(value >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back((value >> shift) & 0xff);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SaveBitmap(const Picture& picture, const std::string& path, std::string& error) {
  // These checks ensure every row read below lies inside pixels: each of the height rows needs
  // stride bytes, and stride must hold width pixels.
  if (picture.width <= 0 || picture.height <= 0 || picture.bytesPerPixel < 3 ||
      picture.stride < static_cast<size_t>(picture.width) * picture.bytesPerPixel ||
      picture.pixels.size() < picture.stride * picture.height) {
    error = "no picture to save";
    return false;
  }
  // Rounds each row up to a multiple of four bytes: width 5 gives 15 bytes, padded to 16.
  const size_t rowBytes = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  const size_t imageBytes = rowBytes * picture.height;
  // The file size field is 32 bits, so the pixel data plus both headers must fit in it.
  if (imageBytes > std::numeric_limits<uint32_t>::max() - kFileHeaderBytes - kInfoHeaderBytes) {
    error = "the picture is too large for a bitmap";
    return false;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(kFileHeaderBytes + kInfoHeaderBytes + imageBytes);
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(bytes, static_cast<uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + imageBytes));
  Put32(bytes, 0);
  Put32(bytes, kFileHeaderBytes + kInfoHeaderBytes);
  Put32(bytes, kInfoHeaderBytes);
  Put32(bytes, static_cast<uint32_t>(picture.width));
  Put32(bytes, static_cast<uint32_t>(picture.height));  // positive: bottom-up rows
  Put16(bytes, 1);                                      // planes
  Put16(bytes, kBitsPerPixel);
  Put32(bytes, 0);  // no compression
  Put32(bytes, static_cast<uint32_t>(imageBytes));
  Put32(bytes, kPixelsPerMetre);
  Put32(bytes, kPixelsPerMetre);
  Put32(bytes, 0);
  Put32(bytes, 0);
  // Starts at the picture's last row because the positive height written above means bottom-up
  // rows. Only the first three bytes of each pixel are copied, so a fourth unused byte is dropped.
  for (int y = picture.height - 1; y >= 0; --y) {
    const uint8_t* row = picture.pixels.data() + picture.stride * y;
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* pixel = row + static_cast<size_t>(x) * picture.bytesPerPixel;
      bytes.insert(bytes.end(), pixel, pixel + 3);
    }
    bytes.resize(bytes.size() + rowBytes - static_cast<size_t>(picture.width) * 3, 0);
  }

  // O_EXCL makes open fail when the path exists, so an existing file is never overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes);
  // errno is saved before close, which may change it.
  const int writeError = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    error = path + ": " + std::strerror(written ? errno : writeError);
    // The file was created by this call, so a partial one is removed.
    unlink(path.c_str());
    return false;
  }
  return true;
}
