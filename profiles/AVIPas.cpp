/*
 * kNormal is the complete AVI row. WithCodecs copies it and replaces only the variant name and
 * both codec steps. The divx, xvid and uncompress rows therefore share every size, rate and
 * channel setting with normal, and all rows are built at compile time.
 */
#include "AVIPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264"});
constexpr auto kAudioCodecs = MakeItems({"pcm_s16le", "mp3", "mp2", "ac3"});

constexpr SettingRow kNormal{
    .table = SettingTable::Avi,
    .variant = "normal",
    .videoCodec = Fill(kVideoCodecs, "MPEG4"),
    .audioCodec = Fill(kAudioCodecs, "pcm_s16le"),
    .videoSize = Fill(kSizes23, "Original Video Size"),
    .videoBitrate = Fill(kAviVideoRates13, "1200 Kbps"),
    .frameRate = Fill(kFrameRates7, "Auto"),
    .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
    .samplingRate = Fill(kSampleRates8, "48000 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// The other variants differ from "normal" in their codecs only.
constexpr SettingRow WithCodecs(std::string_view variant, BoxStep video, BoxStep audio) {
  // Because this is a copy of kNormal, changing a size or rate there changes all four rows.
  SettingRow row = kNormal;
  row.variant = variant;
  row.videoCodec = video;
  row.audioCodec = audio;
  return row;
}

constexpr SettingRow kRows[] = {
    kNormal,
    WithCodecs("divx", Only("MPEG4"), Only("mp3")),
    WithCodecs("xvid", Only("XVID"), Only("mp3")),
    WithCodecs("uncompress", Only("RAWVIDEO"), Fill(kAudioCodecs, "pcm_s16le")),
};

}  // namespace

std::span<const SettingRow> AviSettings() { return kRows; }
