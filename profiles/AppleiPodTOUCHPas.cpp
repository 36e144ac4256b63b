/*
 * Builds the rows of SettingTable::IPodTouch with the same shape as the IPod rows. The video codec
 * is fixed to one item instead of a choice, and the Normal size and the audio rate differ. Rows
 * are found by table plus exact variant text.
 */
#include "AppleiPodTOUCHPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// The variants share every list; each has its own size and selections.
constexpr SettingRow IPodTouch(std::string_view variant, std::string_view size,
                               std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPodTouch,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates5, videoRate),
          .frameRate = Fill(kFrameRates7, "Auto"),
          .audioBitrate = Fill(kAudioRates13, audioRate),
          .samplingRate = Fill(kSampleRates8, "44100 Hz")};
}

// Matches the IPod wide row, and is the only row here that sets the channel and aspect steps.
constexpr SettingRow WideScreen() {
  SettingRow row = IPodTouch("Wide Screen", "720 x 406", "1500 Kbps", "128 Kbps");
  row.audioChannels = Pick("Stereo");
  row.aspectRatio = Pick("Original");
  return row;
}

// Catalogue entries 13 to 15 name these three variants.
constexpr SettingRow kRows[] = {
    IPodTouch("Normal", "480 x 320", "1200 Kbps", "80 Kbps"),
    IPodTouch("Extra", "640 x 480", "1500 Kbps", "80 Kbps"),
    WideScreen(),
};

}  // namespace

std::span<const SettingRow> IPodTouchSettings() { return kRows; }
