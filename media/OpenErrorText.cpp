#include "media/OpenErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstdio>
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

}  // namespace

std::string OpenErrorText(const std::string& fileName, int code) {
  const char* format = "%s: Error while opening file";
  for (const ErrorText& entry : kTexts) {
    if (entry.code == code) {
      format = entry.format;
      break;
    }
  }
  int size = std::snprintf(nullptr, 0, format, fileName.c_str());
  std::vector<char> text(size + 1);
  std::snprintf(text.data(), text.size(), format, fileName.c_str());
  return std::string(text.data(), size);
}
