#include "media/DeclaredLength.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

constexpr int64_t kMicroseconds = 1000000;
// The chunks before a WAV's sound are few; a header beyond this many is no header.
constexpr int kMostChunks = 64;

uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

// Reads the next chunk head (four characters, a 32-bit size) of a RIFF file.
bool ReadChunkHead(std::ifstream& file, std::array<unsigned char, 8>& head) {
  return static_cast<bool>(file.read(reinterpret_cast<char*>(head.data()), head.size()));
}

// Whether a RIFF file (AVI, WAV) was cut: one of its top-level chunks (an AVI over a
// gigabyte has several) says it runs past the file's end.
bool RiffCutShort(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const auto fileSize = static_cast<int64_t>(file.tellg());
  if (!file || fileSize <= 0) return false;
  file.seekg(0);
  int64_t at = 0;
  std::array<unsigned char, 8> head{};
  while (at + 8 <= fileSize && ReadChunkHead(file, head)) {
    if (std::memcmp(head.data(), "RIFF", 4) != 0) return false;
    const int64_t end = at + 8 + LittleEndian32(head.data() + 4);
    if (end > fileSize) return true;
    at = end + (end & 1);
    file.seekg(at);
  }
  return false;
}

// AVI: each stream header's length, in the stream's own units (its time base).
int64_t AviStreamsUs(const AVFormatContext& context, const std::string&) {
  int64_t longest = AV_NOPTS_VALUE;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream* stream = context.streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if (stream->nb_frames <= 0 || stream->time_base.num <= 0 || stream->time_base.den <= 0 ||
        (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO))
      continue;
    const double us = static_cast<double>(stream->nb_frames) * stream->time_base.num /
                      stream->time_base.den * kMicroseconds;
    if (us < static_cast<double>(INT64_MAX)) longest = std::max(longest, static_cast<int64_t>(us));
  }
  return longest;
}

// WAV: the size of its "data" chunk, at the sound's bit rate.
int64_t WaveDataUs(const AVFormatContext& context, const std::string& path) {
  if (context.nb_streams != 1) return AV_NOPTS_VALUE;
  const int64_t bitRate = context.streams[0]->codecpar->bit_rate;
  if (bitRate <= 0) return AV_NOPTS_VALUE;
  std::ifstream file(path, std::ios::binary);
  file.seekg(12);  // "RIFF", its size, "WAVE"
  std::array<unsigned char, 8> head{};
  for (int n = 0; n < kMostChunks && ReadChunkHead(file, head); ++n) {
    const uint32_t size = LittleEndian32(head.data() + 4);
    if (std::memcmp(head.data(), "data", 4) == 0) {
      // All ones: the size is in a 64-bit chunk of its own, or was never written.
      if (size == 0 || size == UINT32_MAX) break;
      return static_cast<int64_t>(static_cast<double>(size) * 8 * kMicroseconds /
                                  static_cast<double>(bitRate));
    }
    file.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
  }
  return AV_NOPTS_VALUE;
}

// Containers whose header length the library replaces when the file was cut.
struct CutHeader {
  std::string_view format;  // the demuxer's name
  int64_t (*lengthUs)(const AVFormatContext& context, const std::string& path);
};
constexpr CutHeader kCutHeaders[] = {
    {"avi", AviStreamsUs},
    {"wav", WaveDataUs},
};

}  // namespace

int64_t DeclaredLengthUs(const AVFormatContext& context, const std::string& path) {
  int64_t length = AV_NOPTS_VALUE;
  if (context.duration != AV_NOPTS_VALUE && context.duration > 0 &&
      context.duration_estimation_method == AVFMT_DURATION_FROM_STREAM)
    length = context.duration;
  if (context.iformat == nullptr) return length;
  for (const CutHeader& header : kCutHeaders) {
    if (header.format != context.iformat->name || !RiffCutShort(path)) continue;
    const int64_t declared = header.lengthUs(context, path);
    if (declared != AV_NOPTS_VALUE && declared > 0) length = std::max(length, declared);
  }
  return length;
}
