#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

namespace video_cd {

// Disc formats have one fixed video rate and sample rate; channels and aspect stay as the
// user set them.
constexpr SettingRow Disc(SettingTable table, std::string_view videoCodec, std::string_view size,
                          std::string_view videoRate) {
  return {.table = table,
          .videoCodec = Only(videoCodec),
          .audioCodec = Only("mp2"),
          .videoSize = Fill(kDiscSizes, size),
          .videoBitrate = Only(videoRate),
          .frameRate = Fill(kTvFrameRates, "29.97 fps [NTSC]"),
          .audioBitrate = Fill(kCommonAudioRates, "224 Kbps"),
          .samplingRate = Only("44100 Hz")};
}

constexpr SettingRow kRows[] = {
    Disc(SettingTable::VideoCd, "MPEG1VIDEO", "352 x 240", "1150 Kbps"),
    Disc(SettingTable::SuperVideoCd, "MPEG2VIDEO", "480 x 480", "2040 Kbps"),
};

}  // namespace video_cd

namespace dvd {

constexpr auto kAudioCodecs = MakeItems({"ac3", "mp2"});
constexpr auto kSizes =
    MakeItems({"128 x 96 (SQCIF)", "176 x 144 (QCIF)", "352 x 240", "352 x 288 (CIF)", "480 x 272",
               "480 x 480", "640 x 480", "704 x 576 (4CIF)", "724 x 480", "724 x 576"});
// Row 20 of a ten-row list: the box ends with no size, and the task gets the DVD frame
// of its television standard.
constexpr int kSizeRow = 20;
constexpr auto kSampleRates = MakeItems({"44100 Hz", "48000 Hz", "54000 Hz", "96000 Hz"});
// The television rates after "Auto", which takes PAL or NTSC after the source's rate.
constexpr auto kFrameRates = MakeItems({"Auto", "23.976 fps [NTSC]", "24 fps", "25 fps [PAL]",
                                        "29.97 fps [NTSC]", "30.0 fps", "50 fps", "59.94 fps"});

constexpr SettingRow kRows[] = {
    {.table = SettingTable::Dvd,
     .videoCodec = Only("MPEG2VIDEO"),
     .audioCodec = Fill(kAudioCodecs, "ac3"),
     .videoSize = FillAtRow(kSizes, kSizeRow),
     .videoBitrate = Only("6000 Kbps"),
     .frameRate = Fill(kFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "224 Kbps"),
     .samplingRate = Fill(kSampleRates, "48000 Hz")},
};

}  // namespace dvd

}  // namespace

std::span<const SettingRow> VideoCdSettings() { return video_cd::kRows; }
std::span<const SettingRow> DvdSettings() { return dvd::kRows; }
