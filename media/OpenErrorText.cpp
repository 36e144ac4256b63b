#include "media/OpenErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

struct ErrorText {
  int code;
  const char* format;
};

const char kUnknownFormat[] = "%s: Unknown format";
const char kIoError[] =
    "%s: I/O error occurred\r\nUsually that means that input file is truncated and/or corrupted.";

// Codes of this library generation, grouped by meaning. An input whose format cannot be
// recognised now reports invalid data or a missing (de)muxer, decoder or protocol.
const ErrorText kTexts[] = {
    {AVERROR_INVALIDDATA, kUnknownFormat},
    {AVERROR_DEMUXER_NOT_FOUND, kUnknownFormat},
    {AVERROR_MUXER_NOT_FOUND, kUnknownFormat},
    {AVERROR_DECODER_NOT_FOUND, kUnknownFormat},
    {AVERROR_ENCODER_NOT_FOUND, kUnknownFormat},
    {AVERROR_PROTOCOL_NOT_FOUND, kUnknownFormat},
    {AVERROR_STREAM_NOT_FOUND, kUnknownFormat},
    {AVERROR(EDOM),
     "%s: Incorrect image filename syntax.\r\nUse '%%d' to specify the image number:\r\n"
     "  for img1.jpg, img2.jpg, ..., use 'img%%d.jpg';\r\n"
     "  for img001.jpg, img002.jpg, ..., use 'img%%03d.jpg'."},
    {AVERROR(EINVAL), "%s: Error while parsing header"},
    {AVERROR(ENOMEM), "%s: memory allocation error occurred"},
    {AVERROR(EIO), kIoError},
    {AVERROR_EOF, kIoError},
    {AVERROR(ENOENT), "%s: no such file or directory"},
};

const char kIndexMissing[] =
    "%s: the file is incomplete: its index is missing (a download or copy that stopped early?)";

// Boxes an MP4 or QuickTime file may start with.
constexpr std::string_view kFirstBoxes[] = {"ftyp", "wide", "free", "skip", "mdat"};

// Whether `fileName` is an MP4 or QuickTime file holding media ("mdat") but no index
// ("moov"): a recording, download or copy that ended before the index was written.
bool IndexMissing(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  const auto fileSize = static_cast<uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
  file.seekg(0);
  bool media = false;
  for (uint64_t at = 0; at + 8 <= fileSize;) {
    unsigned char head[16];
    if (!file.read(reinterpret_cast<char*>(head), 8)) break;
    const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
    if (at == 0 &&
        std::find(std::begin(kFirstBoxes), std::end(kFirstBoxes), type) == std::end(kFirstBoxes))
      return false;
    if (type == "moov") return false;
    media = media || type == "mdat";
    uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | head[i];
    if (size == 1) {  // a 64-bit size follows the type
      if (!file.read(reinterpret_cast<char*>(head + 8), 8)) break;
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | head[i];
    }
    if (size < 8) break;  // 0: the box runs to the end of the file
    at += size;
    file.seekg(static_cast<std::streamoff>(at));
  }
  return media;
}

std::string Formatted(const char* format, const std::string& fileName) {
  int size = std::snprintf(nullptr, 0, format, fileName.c_str());
  std::vector<char> text(size + 1);
  std::snprintf(text.data(), text.size(), format, fileName.c_str());
  return std::string(text.data(), size);
}

}  // namespace

std::string OpenErrorText(const std::string& fileName, int code) {
  const char* format = "%s: Error while opening file";
  for (const ErrorText& entry : kTexts) {
    if (entry.code == code) {
      format = entry.format;
      break;
    }
  }
  return Formatted(format, fileName);
}

std::string InputOpenErrorText(const std::string& fileName, int code) {
  if (code == AVERROR_INVALIDDATA && IndexMissing(fileName))
    return Formatted(kIndexMissing, fileName);
  return OpenErrorText(fileName, code);
}
