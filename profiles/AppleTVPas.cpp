/*
 * AppleTv builds a row with MPEG4 video, mpeg4aac audio, 640 x 480 and 44100 Hz fixed. Only the
 * video and audio bitrates vary between variants.
 */
#include "AppleTVPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow AppleTv(std::string_view variant, std::string_view videoRate,
                             std::string_view audioRate) {
  return {.table = SettingTable::AppleTv,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only("640 x 480"),
          .videoBitrate = Fill(kAppleVideoRates5, videoRate),
          .frameRate = Fill(kFrameRates7, "Auto"),
          .audioBitrate = Fill(kAudioRates13, audioRate),
          .samplingRate = Fill(kSampleRates8, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// "Good" takes 1500 Kbps video and 128 Kbps audio; "Normal" takes 1200 Kbps and 96 Kbps.
constexpr SettingRow kRows[] = {
    AppleTv("Good", "1500 Kbps", "128 Kbps"),
    AppleTv("Normal", "1200 Kbps", "96 Kbps"),
};

}  // namespace

std::span<const SettingRow> AppleTvSettings() { return kRows; }
