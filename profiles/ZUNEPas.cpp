/*
 * Defines three Zune rows, MPEG-4, WMV and AVC, listed in kRows in the order of catalogue numbers
 * 49, 50 and 51. The AVC row copies kMpeg4 and changes only its table and video codec. It
 * therefore keeps the MPEG-4 row's sizes, rates and its frame rate pinned at kFrameRateRow.
 */
#include "ZUNEPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Only the MPEG-4 row offers this choice; Avc narrows it to H264 alone.
constexpr auto kMpeg4VideoCodecs = MakeItems({"MPEG4", "H264"});
// Row 5 of a one-row list: the box ends with no frame rate, so the input's rate is kept.
constexpr int kFrameRateRow = 5;

constexpr SettingRow kMpeg4{
    .table = SettingTable::ZuneMpeg4,
    .videoCodec = Fill(kMpeg4VideoCodecs, "MPEG4"),
    .audioCodec = Only("mpeg4aac"),
    .videoSize = Fill(kZuneSizes2, "320 x 240 "),
    .videoBitrate = Fill(kZuneVideoRates6, "1500 Kbps"),
    .frameRate = OnlyAtRow("29.97 fps", kFrameRateRow),
    .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
    .samplingRate = Fill(kSampleRates8b, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// Unlike kMpeg4, this row takes its frame rate from the shared kFrameRates7 list with Auto, and
// selects 1200 Kbps.
constexpr SettingRow kWmv{
    .table = SettingTable::ZuneWmv,
    .videoCodec = Only("WMV2"),
    .audioCodec = Only("wmav2"),
    .videoSize = Fill(kZuneSizes2, "320 x 240 "),
    .videoBitrate = Fill(kZuneVideoRates6, "1200 Kbps"),
    .frameRate = Fill(kFrameRates7, "Auto"),
    .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
    .samplingRate = Fill(kSampleRates8b, "48000 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

constexpr SettingRow Avc() {
  SettingRow row = kMpeg4;
  row.table = SettingTable::ZuneAvc;
  // Replaces the MPEG-4 or H264 choice with H264 only.
  row.videoCodec = Only("H264");
  return row;
}

constexpr SettingRow kRows[] = {kMpeg4, kWmv, Avc()};

}  // namespace

std::span<const SettingRow> ZuneSettings() { return kRows; }
