/*
 * Defines the SWF row and derives the FLV row from it, so both share codecs, sizes, frame rates
 * and audio choices. Flv copies kSwf and overrides only the table, the video rates, the channels
 * and the aspect; kRows lists SWF before FLV.
 */
#include "SWFPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Listed from highest to lowest rate; kSwf selects 200 Kbps.
constexpr auto kSwfVideoRates = MakeItems({"800 Kbps", "400 Kbps", "200 Kbps", "128 Kbps", "100 Kbps"});
constexpr auto kFlvVideoRates =
    MakeItems({"1200 Kbps", "512 Kbps", "368 Kbps", "200 Kbps", "120 Kbps"});
constexpr auto kSampleRates = MakeItems({"11025 Hz", "22050 Hz", "44100 Hz"});

constexpr SettingRow kSwf{
    .table = SettingTable::Swf,
    .videoCodec = Only("FLV"),
    .audioCodec = Only("mp3"),
    .videoSize = Fill(kFlashSizes10, "Original Video Size"),
    .videoBitrate = Fill(kSwfVideoRates, "200 Kbps"),
    .frameRate = Fill(kFlashFrameRates12, "15.0 fps"),
    .audioBitrate = Fill(kAudioRates13, "96 Kbps"),
    .samplingRate = Fill(kSampleRates, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// FLV has its own video rates and leaves channels and aspect as the user set them.
constexpr SettingRow Flv() {
  SettingRow row = kSwf;
  row.table = SettingTable::Flv;
  // 368 Kbps is an item of kFlvVideoRates only, not of the SWF list.
  row.videoBitrate = Fill(kFlvVideoRates, "368 Kbps");
  row.audioChannels = Kept();
  row.aspectRatio = Kept();
  return row;
}

// Flv() is constexpr, so the FLV row is built at compile time from kSwf, which must be defined
// above it.
constexpr SettingRow kRows[] = {kSwf, Flv()};

}  // namespace

std::span<const SettingRow> FlashSettings() { return kRows; }
