#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

namespace ipod {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264"});

// The variants share every list; each has its own size and selections.
constexpr SettingRow IPod(std::string_view variant, std::string_view size,
                          std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPod,
          .variant = variant,
          .videoCodec = Fill(kVideoCodecs, "MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, audioRate),
          .samplingRate = Fill(kCommonSampleRates, "44100 Hz")};
}

constexpr SettingRow WideScreen() {
  SettingRow row = IPod("Wide Screen", "720 x 406", "1500 Kbps", "128 Kbps");
  row.audioChannels = Pick("Stereo");
  row.aspectRatio = Pick("Original");
  return row;
}

constexpr SettingRow kRows[] = {
    IPod("Normal", "320 x 240", "512 Kbps", "64 Kbps"),
    IPod("Extra", "640 x 480", "1500 Kbps", "64 Kbps"),
    WideScreen(),
};

}  // namespace ipod

namespace apple_tv_h264 {

constexpr auto kVideoRates = MakeItems({"512 Kbps", "800 Kbps", "1200 Kbps", "1500 Kbps",
                                        "2000 Kbps", "2500 Kbps", "4000 Kbps", "7000 Kbps"});

// The variant names the frame size.
constexpr SettingRow AppleTvH264(std::string_view size, std::string_view videoRate,
                                 std::string_view frameRate) {
  return {.table = SettingTable::AppleTvH264,
          .variant = size,
          .videoCodec = Only("H264"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, frameRate),
          .audioBitrate = Fill(kCommonAudioRates, "64 Kbps"),
          .samplingRate = Fill(kCommonSampleRates, "48000 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

constexpr SettingRow kRows[] = {
    AppleTvH264("320 x 240", "1200 Kbps", "29.97 fps"),
    AppleTvH264("640 x 480", "2000 Kbps", "29.97 fps"),
    AppleTvH264("1280 x 720", "2500 Kbps", "23.975 fps"),
};

}  // namespace apple_tv_h264

namespace apple_tv {

constexpr SettingRow AppleTv(std::string_view variant, std::string_view videoRate,
                             std::string_view audioRate) {
  return {.table = SettingTable::AppleTv,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only("640 x 480"),
          .videoBitrate = Fill(kAppleVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, audioRate),
          .samplingRate = Fill(kCommonSampleRates, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

constexpr SettingRow kRows[] = {
    AppleTv("Good", "1500 Kbps", "128 Kbps"),
    AppleTv("Normal", "1200 Kbps", "96 Kbps"),
};

}  // namespace apple_tv

namespace ipod_touch {

// The variants share every list; each has its own size and selections.
constexpr SettingRow IPodTouch(std::string_view variant, std::string_view size,
                               std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPodTouch,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, audioRate),
          .samplingRate = Fill(kCommonSampleRates, "44100 Hz")};
}

constexpr SettingRow WideScreen() {
  SettingRow row = IPodTouch("Wide Screen", "720 x 406", "1500 Kbps", "128 Kbps");
  row.audioChannels = Pick("Stereo");
  row.aspectRatio = Pick("Original");
  return row;
}

constexpr SettingRow kRows[] = {
    IPodTouch("Normal", "480 x 320", "1200 Kbps", "80 Kbps"),
    IPodTouch("Extra", "640 x 480", "1500 Kbps", "80 Kbps"),
    WideScreen(),
};

}  // namespace ipod_touch

namespace iphone {

constexpr SettingRow IPhone(std::string_view variant, std::string_view size,
                            std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPhone,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, audioRate),
          .samplingRate = Fill(kCommonSampleRates, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

constexpr SettingRow kRows[] = {
    IPhone("480 x 320", "480 x 320", "1200 Kbps", "80 Kbps"),
    IPhone("640 x 480", "640 x 480", "1500 Kbps", "128 Kbps"),
    IPhone("720 x 480", "720 x 480", "1500 Kbps", "128 Kbps"),
    // Also accepted, with the values of the first variant.
    IPhone("320 x 240", "480 x 320", "1200 Kbps", "80 Kbps"),
};

}  // namespace iphone

}  // namespace

std::span<const SettingRow> IPodSettings() { return ipod::kRows; }
std::span<const SettingRow> AppleTvH264Settings() { return apple_tv_h264::kRows; }
std::span<const SettingRow> AppleTvSettings() { return apple_tv::kRows; }
std::span<const SettingRow> IPodTouchSettings() { return ipod_touch::kRows; }
std::span<const SettingRow> IPhoneSettings() { return iphone::kRows; }
