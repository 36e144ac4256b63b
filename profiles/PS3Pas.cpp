/*
 * Builds the three PlayStation 3 setting rows with one helper, Ps3. The helper fixes H264 video,
 * mpeg4aac audio at 96 Kbps, 29.97 fps and 44100 Hz, so the rows differ only in table, size and
 * video rate. Ps3Settings returns them as a span over a static array.
 */
#include "PS3Pas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Only the plain PS3 row offers these sizes; it selects 720 x 480.
constexpr auto kSizes = MakeItems({"640 x 480", "720 x 480", "720 x 576"});
constexpr auto kVideoRates =
    MakeItems({"1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps", "3000 Kbps"});

constexpr SettingRow Ps3(SettingTable table, BoxStep size, std::string_view videoRate) {
  return {.table = table,
          .videoCodec = Only("H264"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = size,
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Only("29.97 fps"),
          .audioBitrate = Fill(kAudioRates13, "96 Kbps"),
          .samplingRate = Fill(kSampleRates8b, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// Catalogue numbers 58 and 59 both use the first row, and 60 and 61 use the other two.
constexpr SettingRow kRows[] = {
    Ps3(SettingTable::Ps3, Fill(kSizes, "720 x 480"), "1200 Kbps"),
    Ps3(SettingTable::Ps3_720p, Only("1280 x 720"), "2000 Kbps"),
    Ps3(SettingTable::Ps3_1080p, Only("1920 x 1072"), "2000 Kbps"),
};

}  // namespace

std::span<const SettingRow> Ps3Settings() { return kRows; }
