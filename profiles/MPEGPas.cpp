/*
 * Holds two rows of SettingTable::Mpeg, variants "mpeg1" and "mpeg2". The second copies the first
 * and changes only its codecs and video bitrate, so its size, frame rate, audio and channel
 * settings stay those of MPEG-1.
 */
#include "MPEGPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kMpeg2AudioCodecs = MakeItems({"mp2", "ac3"});

constexpr SettingRow kMpeg1{
    .table = SettingTable::Mpeg,
    .variant = "mpeg1",
    .videoCodec = Only("MPEG1VIDEO"),
    .audioCodec = Only("mp2"),
    .videoSize = Fill(kSizes23, "320 x 240 (VGA)"),
    .videoBitrate = Fill(kVideoRates13, "1600 Kbps"),
    .frameRate = Fill(kFrameRates7, "25.0 fps"),
    .audioBitrate = Fill(kAudioRates13, "192 Kbps"),
    .samplingRate = Fill(kSampleRates8, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// A copy of kMpeg1, so any change to kMpeg1's shared fields reaches both rows.
constexpr SettingRow Mpeg2() {
  SettingRow row = kMpeg1;
  row.variant = "mpeg2";
  row.videoCodec = Only("MPEG2VIDEO");
  row.audioCodec = Fill(kMpeg2AudioCodecs, "mp2");
  row.videoBitrate = Fill(kVideoRates13, "2000 Kbps");
  return row;
}

// The variant texts must match catalogue entries 28, 29 and 74 exactly.
constexpr SettingRow kRows[] = {kMpeg1, Mpeg2()};

}  // namespace

std::span<const SettingRow> MpegSettings() { return kRows; }
