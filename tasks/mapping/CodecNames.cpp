/*
 * Maps codec names from the settings boxes onto engine encoder names by exact match of the lowered
 * name in fixed tables; a name no table holds comes back lowered. The video table has two result
 * columns chosen by CodecMapping, and the audio table is searched in order. IsAudioOnlyExtension
 * checks a lowered extension against a fixed list.
 */
#include "tasks/mapping/CodecNames.h"

#include <algorithm>
#include <array>

#include "base/Text.h"

namespace {

// `lowered` is the key; `full` and `shortName` answer the two mappings, so "MPEG4_QT" gives
// "mpeg4" under Full and "mpeg4_qt" under Short.
struct VideoCodecName {
  std::string_view lowered;
  std::string_view full;
  std::string_view shortName;
};

constexpr std::array<VideoCodecName, 5> kVideoCodecs{{
    {"mpeg4", "mpeg4", "mpeg4"},
    {"h264", "libx264", "libx264"},
    {"xvid", "libxvid", "libxvid"},
    {"wmv2x", "wmv2", "wmv2x"},
    {"mpeg4_qt", "mpeg4", "mpeg4_qt"},
}};

struct AudioCodecName {
  std::string_view lowered;
  std::string_view encoder;
};

// Tried in order; the first match wins.
constexpr std::array<AudioCodecName, 12> kAudioCodecs{{
    {"aac", "libfaac"},
    {"ac3", "ac3"},
    {"flac", "flac"},
    {"asf", "mp3"},
    {"mp3", "libmp3lame"},
    {"m4a", "mpeg4aac"},
    {"mpeg4aac", "libfaac"},
    {"ra", "ac3"},
    {"wma7x", "wmav2"},
    {"wav", "pcm_s16le"},
    {"mpeg4aac_qt", "libfaac"},
    {"amr_nb", "libamr_nb"},
}};

// Entries carry no leading dot, so "MP3" matches while ".mp3" does not.
constexpr std::array<std::string_view, 11> kAudioOnlyExtensions{
    "aac", "ac3", "au", "mp2", "mp3", "wav", "wma", "ra", "m4a", "asf", "amr"};

}  // namespace

std::string MapVideoCodec(std::string_view text, CodecMapping mapping) {
  std::string name = AsciiLower(text);
  for (const VideoCodecName& codec : kVideoCodecs) {
    if (codec.lowered == name) {
      return std::string(mapping == CodecMapping::Full ? codec.full : codec.shortName);
    }
  }
  // An unknown name such as "WMV1" comes back as "wmv1".
  return name;
}

std::string MapAudioCodec(std::string_view text) {
  std::string name = AsciiLower(text);
  for (const AudioCodecName& codec : kAudioCodecs) {
    if (codec.lowered == name) return std::string(codec.encoder);
  }
  return name;
}

bool IsAudioOnlyExtension(std::string_view extension) {
  const std::string lowered = AsciiLower(extension);
  return std::find(kAudioOnlyExtensions.begin(), kAudioOnlyExtensions.end(), lowered) !=
         kAudioOnlyExtensions.end();
}
