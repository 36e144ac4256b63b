#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

namespace {

// Today's screens: the source's own size first, then the common 16:9 sizes.
constexpr auto kSizes =
    MakeItems({"Original Video Size", "640 x 360", "854 x 480", "1280 x 720 (HD)",
               "1920 x 1080 (Full HD)", "2560 x 1440", "3840 x 2160 (4K)"});
constexpr auto kFrameRates = MakeItems({"Same as Source", "23.976 fps", "24 fps", "25 fps",
                                        "29.97 fps", "30 fps", "50 fps", "59.94 fps", "60 fps"});
constexpr auto kVideoSampleRates = MakeItems({"44100 Hz", "48000 Hz"});
constexpr auto kOpusSampleRates = MakeItems({"48000 Hz"});  // Opus always codes at 48 kHz
constexpr auto kLosslessSampleRates =
    MakeItems({"Same as Source", "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz"});

// The rows of the Video Quality box, best first, for the constant-quality encoders.
constexpr auto kConstantQuality =
    MakeItems({"Highest (largest file)", "High (larger file)", "Normal", "Low (smaller file)",
               "Lowest (smallest file)"});
constexpr auto kProResQuality =
    MakeItems({"Highest (ProRes 422 HQ)", "High (ProRes 422 HQ)", "Normal (ProRes 422)",
               "Low (ProRes 422 LT)", "Lowest (ProRes 422 Proxy)"});

// A video format of today: the quality comes from the Video Quality box, so the video
// bit-rate box is emptied.
constexpr SettingRow VideoRow(SettingTable table, std::string_view video, ItemList quality,
                              std::string_view audio, BoxStep audioBitrate, ItemList sampleRates) {
  return {.table = table,
          .videoCodec = Only(video),
          .audioCodec = Only(audio),
          .videoSize = Fill(kSizes, "Original Video Size"),
          .videoBitrate = Emptied(),
          .frameRate = Fill(kFrameRates, "Same as Source"),
          .audioBitrate = audioBitrate,
          .samplingRate = Fill(sampleRates, "48000 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original"),
          .videoQuality = Relabel(quality)};
}

constexpr BoxStep kAacRates = Fill(kCommonAudioRates, "160 Kbps");
constexpr BoxStep kOpusRates = Fill(kCommonAudioRates, "128 Kbps");

constexpr SettingRow kRows[] = {
    VideoRow(SettingTable::Mp4H264, "H264", kConstantQuality, "AAC", kAacRates, kVideoSampleRates),
    VideoRow(SettingTable::Mp4H265, "H265", kConstantQuality, "AAC", kAacRates, kVideoSampleRates),
    VideoRow(SettingTable::WebmVp9, "VP9", kConstantQuality, "Opus", kOpusRates, kOpusSampleRates),
    VideoRow(SettingTable::WebmAv1, "AV1", kConstantQuality, "Opus", kOpusRates, kOpusSampleRates),
    VideoRow(SettingTable::MkvH264, "H264", kConstantQuality, "AAC", kAacRates, kVideoSampleRates),
    // Editors take the sound as it was recorded: uncompressed, no bit rate to choose.
    VideoRow(SettingTable::MovProRes, "ProRes 422", kProResQuality, "PCM 16-bit", Emptied(),
             kVideoSampleRates),
    AudioRow(SettingTable::Opus, {}, Only("Opus"), kOpusRates, Only("48000 Hz")),
    // Lossless: no bit rate, and the source's own sample rate unless another is chosen.
    AudioRow(SettingTable::Flac, {}, Only("FLAC"), Emptied(),
             Fill(kLosslessSampleRates, "Same as Source")),
};

}  // namespace

std::span<const SettingRow> ModernSettings() { return kRows; }
