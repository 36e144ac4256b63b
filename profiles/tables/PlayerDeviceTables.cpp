/*
 * Holds the setting rows for the Zune, PSP, PS3, Archos, Creative Zen, iRiver and BlackBerry
 * tables as constant data, one nested namespace per family. The lookup functions at the end hand
 * out each array as a span, and FillSettings walks those spans. Rows are built from shared lists,
 * local lists and small builder functions, so one change to a builder or a base row reaches every
 * row made from it. A row that names no videoQuality step keeps the default
 * Relabel(kQualityNames).
 */
#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

namespace zune {

constexpr auto kMpeg4VideoCodecs = MakeItems({"MPEG4", "H264"});
// Row 5 of a one-row list: the box ends with no frame rate, so the input's rate is kept.
constexpr int kFrameRateRow = 5;

// Also the base of the ZuneAvc row: Avc copies every step from here, so an edit to this row
// changes both tables.
constexpr SettingRow kMpeg4{
    .table = SettingTable::ZuneMpeg4,
    .videoCodec = Fill(kMpeg4VideoCodecs, "MPEG4"),
    .audioCodec = Only("mpeg4aac"),
    .videoSize = Fill(kZuneSizes, "320 x 240 "),
    .videoBitrate = Fill(kZuneVideoRates, "1500 Kbps"),
    .frameRate = OnlyAtRow("29.97 fps", kFrameRateRow),
    .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
    .samplingRate = Fill(kCommonSampleRatesPadded, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

constexpr SettingRow kWmv{
    .table = SettingTable::ZuneWmv,
    .videoCodec = Only("WMV2"),
    .audioCodec = Only("wmav2"),
    .videoSize = Fill(kZuneSizes, "320 x 240 "),
    .videoBitrate = Fill(kZuneVideoRates, "1200 Kbps"),
    .frameRate = Fill(kCommonFrameRates, "Auto"),
    .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
    .samplingRate = Fill(kCommonSampleRatesPadded, "48000 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// Copies kMpeg4 and replaces only the table and the video codec box, which becomes the single item
// "H264". Every other box, the frame-rate row step included, follows kMpeg4.
constexpr SettingRow Avc() {
  SettingRow row = kMpeg4;
  row.table = SettingTable::ZuneAvc;
  row.videoCodec = Only("H264");
  return row;
}

constexpr SettingRow kRows[] = {kMpeg4, kWmv, Avc()};

}  // namespace zune

namespace psp {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264", "XVID"});
constexpr auto kSizes = MakeItems({"160 x 112", "320 x 240", "368 x 208", "480 x 272"});
constexpr auto kVideoRates =
    MakeItems({"128 Kbps", "216 Kbps", "384 Kbps", "512 Kbps", "768 Kbps"});
constexpr auto kFrameRates = MakeItems({"14.985 fps", "29.97 fps"});
constexpr auto kAudioRates =
    MakeItems({"32 Kbps", "48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps"});

// The variants share every list and differ in the size and video rate they select.
constexpr SettingRow Psp(std::string_view variant, std::string_view size,
                         std::string_view videoRate) {
  // All three rows share SettingTable::Psp, so the variant string alone tells them apart.
  // FillSettings must be given one of the three texts below exactly; an empty variant matches none
  // of these rows.
  return {.table = SettingTable::Psp,
          .variant = variant,
          .videoCodec = Fill(kVideoCodecs, "MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Fill(kSizes, size),
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Fill(kFrameRates, "29.97 fps"),
          .audioBitrate = Fill(kAudioRates, "64 Kbps"),
          .samplingRate = Only("24000 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// Small File Size selects the first item of both the size list and the video rate list, 160 x 112
// and 128 Kbps. The other two variants share 368 x 208 and differ only in rate, 768 against 384
// Kbps.
constexpr SettingRow kRows[] = {
    Psp("Good Quality", "368 x 208", "768 Kbps"),
    Psp("Normal Quality", "368 x 208", "384 Kbps"),
    Psp("Small File Size", "160 x 112", "128 Kbps"),
};

}  // namespace psp

namespace ps3 {

constexpr auto kSizes = MakeItems({"640 x 480", "720 x 480", "720 x 576"});
constexpr auto kVideoRates =
    MakeItems({"1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps", "3000 Kbps"});

// The size step is passed in whole, so one table can offer a list while the others fix a single
// size. Video codec, frame rate and the audio boxes are the same for all three tables.
constexpr SettingRow Ps3(SettingTable table, BoxStep size, std::string_view videoRate) {
  return {.table = table,
          .videoCodec = Only("H264"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = size,
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Only("29.97 fps"),
          .audioBitrate = Fill(kCommonAudioRates, "96 Kbps"),
          .samplingRate = Fill(kCommonSampleRatesPadded, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// The base PS3 table offers three sizes, starting at 720 x 480. The 720p and 1080p tables each
// leave one fixed size, and both select 2000 Kbps.
constexpr SettingRow kRows[] = {
    Ps3(SettingTable::Ps3, Fill(kSizes, "720 x 480"), "1200 Kbps"),
    Ps3(SettingTable::Ps3_720p, Only("1280 x 720"), "2000 Kbps"),
    Ps3(SettingTable::Ps3_1080p, Only("1920 x 1072"), "2000 Kbps"),
};

}  // namespace ps3

namespace archos {

// PortablePlayerRow takes the table, the selected size and the selected video rate, so the Archos,
// Zen and iRiver rows differ only in these three values.
constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::ArchosAv500, "480 x 272", "1500 Kbps"),
    PortablePlayerRow(SettingTable::ArchosAv700, "720 x 480", "2000 Kbps"),
};

}  // namespace archos

namespace zen {

constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::CreativeZenVision, "640 x 480", "1500 Kbps"),
};

}  // namespace zen

namespace iriver {

constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::IRiverPmp100, "640 x 480", "1500 Kbps"),
};

}  // namespace iriver

namespace blackberry {

constexpr auto kMpeg4VideoRates =
    MakeItems({"80 Kbps", "128 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"});
constexpr auto kMpeg4AudioRates =
    MakeItems({"40 Kbps", "48 Kbps", "64 Kbps", "80 Kbps", "96 Kbps", "112 Kbps"});
constexpr auto kAviAudioCodecs = MakeItems({"mp3", "pcm_s16le"});
constexpr auto kAviVideoRates =
    MakeItems({"80 Kbps", "120 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"});
constexpr auto kThreeGpVideoCodecs = MakeItems({"MPEG4", "H263"});
constexpr auto kThreeGpAudioCodecs = MakeItems({"amr_nb", "mpeg4aac"});
constexpr auto kThreeGpVideoRates =
    MakeItems({"40 Kbps", "80 Kbps", "120 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"});
constexpr auto kThreeGpFrameRates =
    MakeItems({"Auto", "11 fps", "15 fps", "20 fps", "24 fps", "25 fps"});
// The two spaces in "8000  Hz" are part of the text; the 3GP and AMR rows pick it spelled the same
// way.
constexpr auto kAmrSampleRates = MakeItems({"8000  Hz", "16000 Hz"});
// Used only by the BlackBerry AMR row. That row empties the four video boxes as AudioRow does, but
// it keeps channels and aspect instead of picking Stereo and Original.
constexpr auto kAmrAudioRates = MakeItems(
    {"5150 bps", "5900 bps", "6700 bps", "7400 bps", "7950 bps", "10200 bps", "12200 bps"});

// Every BlackBerry table leaves channels and aspect as the user set them.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::BlackBerryMpeg4,
     .videoCodec = Only("MPEG4"),
     .audioCodec = Only("mpeg4aac"),
     .videoSize = Fill(kBlackBerrySizes, "320 x 240"),
     .videoBitrate = Fill(kMpeg4VideoRates, "300 Kbps"),
     .frameRate = Fill(kBlackBerryFrameRates, "24 fps"),
     .audioBitrate = Fill(kMpeg4AudioRates, "80 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "44100 Hz")},
    {.table = SettingTable::BlackBerryAvi,
     .videoCodec = Only("H263"),
     .audioCodec = Fill(kAviAudioCodecs, "mp3"),
     .videoSize = Only("176 x 144"),
     .videoBitrate = Fill(kAviVideoRates, "300 Kbps"),
     .frameRate = Fill(kBlackBerryFrameRates, "24 fps"),
     .audioBitrate = Fill(kCommonAudioRates, "64 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "44100 Hz")},
    {.table = SettingTable::BlackBerry3gp,
     .videoCodec = Fill(kThreeGpVideoCodecs, "MPEG4"),
     .audioCodec = Fill(kThreeGpAudioCodecs, "amr_nb"),
     .videoSize = Fill(kBlackBerrySizes, "176 x 144"),
     .videoBitrate = Fill(kThreeGpVideoRates, "128 Kbps"),
     .frameRate = Fill(kThreeGpFrameRates, "15 fps"),
     .audioBitrate = Fill(kAmrRates, "4750 bps"),
     .samplingRate = Fill(kAmrSampleRates, "8000  Hz")},
    {.table = SettingTable::BlackBerryAmr,
     .videoCodec = Emptied(),
     .audioCodec = Only("amr_nb"),
     .videoSize = Emptied(),
     .videoBitrate = Emptied(),
     .frameRate = Emptied(),
     .audioBitrate = Fill(kAmrAudioRates, "5900 bps"),
     .samplingRate = Fill(kAmrSampleRates, "8000  Hz")},
};

}  // namespace blackberry

}  // namespace

// Each span views a namespace-scope constexpr array, so it stays valid for the whole run. Its
// order is the order in which FillSettings tries the rows.
std::span<const SettingRow> ZuneSettings() { return zune::kRows; }
std::span<const SettingRow> PspSettings() { return psp::kRows; }
std::span<const SettingRow> Ps3Settings() { return ps3::kRows; }
std::span<const SettingRow> ArchosSettings() { return archos::kRows; }
std::span<const SettingRow> ZenSettings() { return zen::kRows; }
std::span<const SettingRow> IRiverSettings() { return iriver::kRows; }
std::span<const SettingRow> BlackBerrySettings() { return blackberry::kRows; }
