/*
 * Defines the setting table rows of the iPod, iPod Touch, iPhone and both Apple TV tables, each
 * built by a helper local to its namespace from shared item lists. The accessors at the end hand
 * each table's constant array to callers as a span.
 */
#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

// The iPod and the iPod Touch share every list but the video codecs; each variant has its
// own size and selections.
namespace ipod {

// Only the iPod offers this codec choice; the iPod Touch gets MPEG4 alone.
constexpr auto kIPodCodecs = MakeItems({"MPEG4", "H264"});

// codecs is a parameter so that the iPod and the iPod Touch can share this helper. The channel and
// aspect steps keep their SettingRow defaults here; only WideScreen sets them.
constexpr SettingRow Player(SettingTable table, BoxStep codecs, std::string_view variant,
                            std::string_view size, std::string_view videoRate,
                            std::string_view audioRate) {
  return {.table = table,
          .variant = variant,
          .videoCodec = codecs,
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, audioRate),
          .samplingRate = Fill(kCommonSampleRates, "44100 Hz")};
}

// The wide-screen variant is the same for both players: 720 x 406 at 1500 Kbps video and 128 Kbps
// audio, plus stereo and the original aspect.
constexpr SettingRow WideScreen(SettingTable table, BoxStep codecs) {
  SettingRow row = Player(table, codecs, "Wide Screen", "720 x 406", "1500 Kbps", "128 Kbps");
  row.audioChannels = Pick("Stereo");
  row.aspectRatio = Pick("Original");
  return row;
}

constexpr SettingTable kIPod = SettingTable::IPod, kTouch = SettingTable::IPodTouch;
constexpr BoxStep kIPodCodec = Fill(kIPodCodecs, "MPEG4"), kTouchCodec = Only("MPEG4");

// The variant names repeat between kRows and kTouchRows; only the table field tells the rows
// apart.
constexpr SettingRow kRows[] = {
    Player(kIPod, kIPodCodec, "Normal", "320 x 240", "512 Kbps", "64 Kbps"),
    Player(kIPod, kIPodCodec, "Extra", "640 x 480", "1500 Kbps", "64 Kbps"),
    WideScreen(kIPod, kIPodCodec),
};

constexpr SettingRow kTouchRows[] = {
    Player(kTouch, kTouchCodec, "Normal", "480 x 320", "1200 Kbps", "80 Kbps"),
    Player(kTouch, kTouchCodec, "Extra", "640 x 480", "1500 Kbps", "80 Kbps"),
    WideScreen(kTouch, kTouchCodec),
};

}  // namespace ipod

namespace apple_tv_h264 {

// The video rate list used only by the H.264 Apple TV rows.
constexpr auto kVideoRates = MakeItems({"512 Kbps", "800 Kbps", "1200 Kbps", "1500 Kbps",
                                        "2000 Kbps", "2500 Kbps", "4000 Kbps", "7000 Kbps"});

// The variant names the frame size.
constexpr SettingRow AppleTvH264(std::string_view size, std::string_view videoRate,
                                 std::string_view frameRate) {
  // The size doubles as the variant name, so the row named "640 x 480" sets exactly that frame
  // size.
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
  // Both Apple TV variants share the 640 x 480 size and differ only in their video and audio
  // rates.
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

namespace iphone {

// The fourth row accepts a "320 x 240" variant name but sets the first variant's 480 x 320 values.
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

// Each accessor returns a span over a constant array with static storage, so the span stays valid
// for the whole run.
std::span<const SettingRow> IPodSettings() { return ipod::kRows; }
std::span<const SettingRow> AppleTvH264Settings() { return apple_tv_h264::kRows; }
std::span<const SettingRow> AppleTvSettings() { return apple_tv::kRows; }
std::span<const SettingRow> IPodTouchSettings() { return ipod::kTouchRows; }
std::span<const SettingRow> IPhoneSettings() { return iphone::kRows; }
