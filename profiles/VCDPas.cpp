#include "VCDPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Disc formats have one fixed video rate and sample rate; channels and aspect stay as the
// user set them.
constexpr SettingRow Disc(SettingTable table, std::string_view videoCodec, std::string_view size,
                          std::string_view videoRate) {
  return {.table = table,
          .videoCodec = Only(videoCodec),
          .audioCodec = Only("mp2"),
          .videoSize = Fill(kDiscSizes8, size),
          .videoBitrate = Only(videoRate),
          .frameRate = Fill(kTvFrameRates7, "29.97 fps [NTSC]"),
          .audioBitrate = Fill(kAudioRates13, "224 Kbps"),
          .samplingRate = Only("44100 Hz")};
}

constexpr SettingRow kRows[] = {
    Disc(SettingTable::VideoCd, "MPEG1VIDEO", "352 x 240", "1150 Kbps"),
    Disc(SettingTable::SuperVideoCd, "MPEG2VIDEO", "480 x 480", "2040 Kbps"),
};

}  // namespace

std::span<const SettingRow> VideoCdSettings() { return kRows; }
