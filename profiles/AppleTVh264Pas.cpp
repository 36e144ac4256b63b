/*
 * AppleTvH264 builds an H264 row whose variant name is its fixed frame size. Each size has its own
 * default video rate and frame rate, while the audio is fixed at 64 Kbps, 48000 Hz and stereo. The
 * video rate is chosen from an eight-entry list local to this file.
 */
#include "AppleTVh264Pas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoRates = MakeItems({"512 Kbps", "800 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps",
                                    "2500 Kbps", "4000 Kbps", "7000 Kbps"});

// The variant names the frame size.
constexpr SettingRow AppleTvH264(std::string_view size, std::string_view videoRate,
                                 std::string_view frameRate) {
  // The same text serves as the variant and the only frame size, so the row is selected by its
  // size.
  return {.table = SettingTable::AppleTvH264,
          .variant = size,
          .videoCodec = Only("H264"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Fill(kFrameRates7, frameRate),
          .audioBitrate = Fill(kAudioRates13, "64 Kbps"),
          .samplingRate = Fill(kSampleRates8, "48000 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// The video rate rises with frame size, and the 1280 x 720 row defaults to 23.975 fps where the
// smaller two use 29.97 fps.
constexpr SettingRow kRows[] = {
    AppleTvH264("320 x 240", "1200 Kbps", "29.97 fps"),
    AppleTvH264("640 x 480", "2000 Kbps", "29.97 fps"),
    AppleTvH264("1280 x 720", "2500 Kbps", "23.975 fps"),
};

}  // namespace

std::span<const SettingRow> AppleTvH264Settings() { return kRows; }
