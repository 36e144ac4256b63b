#include "tasks/mapping/ModernEncoding.h"

namespace {

// Video is 8-bit 4:2:0 whatever the source, which every phone, browser and TV decodes;
// ProRes is 10-bit 4:2:2, the only depth and sampling of ProRes 422. The speed settings
// keep a conversion in the time of the H.264 device profiles.
constexpr ModernCodec kCodecs[] = {
    // The lookahead of x264's faster presets: a third less memory, at the same speed.
    {"H264",
     "libx264",
     "preset=medium\nrc-lookahead=20\npix_fmt=yuv420p",
     "crf",
     {"18", "20", "23", "26", "29"},
     {}},
    // "hvc1" is the tag Apple's players want. x265 writes its own summary to the
    // terminal, through the batch mode's progress line, unless told to keep to errors.
    {"H265",
     "libx265",
     "preset=superfast\nx265-params=log-level=error\npix_fmt=yuv420p",
     "crf",
     {"20", "23", "26", "29", "32"},
     "hvc1"},
    {"VP9",
     "libvpx-vp9",
     "deadline=good\ncpu-used=5\nrow-mt=1\npix_fmt=yuv420p",
     "crf",
     {"24", "28", "32", "36", "40"},
     {}},
    {"AV1", "libsvtav1", "preset=8\npix_fmt=yuv420p", "crf", {"24", "29", "34", "39", "44"}, {}},
    {"ProRes 422",
     "prores_ks",
     "pix_fmt=yuv422p10le",
     "profile",
     {"hq", "hq", "standard", "lt", "proxy"},
     {}},
    {"AAC", "aac", {}, {}, {}, {}},
    {"Opus", "libopus", {}, {}, {}, {}},
    {"PCM 16-bit", "pcm_s16le", {}, {}, {}, {}},
    {"FLAC", "flac", {}, {}, {}, {}},
};

struct FormatOptions {
  SettingTable table;
  std::string_view options;
};

constexpr FormatOptions kFormats[] = {
    // The index at the front: a browser plays the file while it loads.
    {SettingTable::Mp4H264, "movflags=+faststart"},
    {SettingTable::Mp4H265, "movflags=+faststart"},
    // WebM holds WebVTT subtitles only, which the libraries make from no other kind:
    // a source's subtitles are left out.
    {SettingTable::WebmVp9, "sn"},
    {SettingTable::WebmAv1, "sn"},
    // The first picture stream and every sound track, each keeping its language.
    {SettingTable::MkvH264, "map=0:v:0\nmap=0:a"},
};

}  // namespace

const ModernCodec* FindModernCodec(std::string_view text) {
  for (const ModernCodec& codec : kCodecs) {
    if (codec.text == text) return &codec;
  }
  return nullptr;
}

std::string_view ModernFormatOptions(SettingTable table) {
  for (const FormatOptions& format : kFormats) {
    if (format.table == table) return format.options;
  }
  return {};
}
