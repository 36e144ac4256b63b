/*
 * Defines the default setting rows for the video formats (3GP, AVI, MOV, MP4, MPEG, RealMedia,
 * WMV, Flash). Each row names its table and, for each box, the item list and the item selected in
 * it. Rows that share most values are built by copying a base row inside a constexpr function and
 * overriding a few fields, so the shared defaults live in one place. Lists come either from
 * SharedItemLists.h or from format-local MakeItems lists. The accessor functions at the end hand
 * each format's rows out as spans.
 */
#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

namespace three_gp {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H263", "H264"});
constexpr auto kAudioCodecs = MakeItems({"amr_nb", "mpeg4aac"});
constexpr auto kSizes = MakeItems({"128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 144 (QCIF)",
                                   "208 x 176", "220 x 176", "320 x 240 (VGA)", "352 x 288 (CIF)"});
constexpr auto kVideoRates =
    MakeItems({"48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"});
constexpr auto kFrameRates = MakeItems({"Auto", "11 fps", "14.985 fps", "15 fps"});
// Written in "bps" with two blanks after 8000; the numbers still read as hertz.
constexpr auto kSampleRates = MakeItems({"8000  bps", "16000 bps"});

// Every selection in this file matches an item of its list character for character, blanks
// included. Here "8000  bps" carries the two blanks of kSampleRates, so renaming an item means
// changing its selection too. The audio rates come from the shared AMR list, not from the common
// Kbps one.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::ThreeGP,
     .videoCodec = Fill(kVideoCodecs, "MPEG4"),
     .audioCodec = Fill(kAudioCodecs, "amr_nb"),
     .videoSize = Fill(kSizes, "176 x 144 (QCIF)"),
     .videoBitrate = Fill(kVideoRates, "128 Kbps"),
     .frameRate = Fill(kFrameRates, "Auto"),
     .audioBitrate = Fill(kAmrRates, "7400 bps"),
     .samplingRate = Fill(kSampleRates, "8000  bps"),
     .audioChannels = Pick("Mono")},
};

}  // namespace three_gp

namespace avi {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264"});
constexpr auto kAudioCodecs = MakeItems({"pcm_s16le", "mp3", "mp2", "ac3"});

// Base AVI row: WithCodecs copies it for the other variants, so a change here reaches all four
// rows of kRows.
constexpr SettingRow kNormal{
    .table = SettingTable::Avi,
    .variant = "normal",
    .videoCodec = Fill(kVideoCodecs, "MPEG4"),
    .audioCodec = Fill(kAudioCodecs, "pcm_s16le"),
    .videoSize = Fill(kCommonSizes, "Original Video Size"),
    .videoBitrate = Fill(kAviVideoRates, "1200 Kbps"),
    .frameRate = Fill(kCommonFrameRates, "Auto"),
    .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
    .samplingRate = Fill(kCommonSampleRates, "48000 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// The other variants differ from "normal" in their codecs only.
constexpr SettingRow WithCodecs(std::string_view variant, BoxStep video, BoxStep audio) {
  // The copy carries over everything but variant and codecs; for example, divx still selects 1200
  // Kbps video, 48000 Hz and Stereo from kNormal.
  SettingRow row = kNormal;
  row.variant = variant;
  row.videoCodec = video;
  row.audioCodec = audio;
  return row;
}

// kNormal comes first. "uncompress" keeps the full AVI audio list with pcm_s16le selected, while
// divx and xvid fix both codecs with Only.
constexpr SettingRow kRows[] = {
    kNormal,
    WithCodecs("divx", Only("MPEG4"), Only("mp3")),
    WithCodecs("xvid", Only("XVID"), Only("mp3")),
    WithCodecs("uncompress", Only("RAWVIDEO"), Fill(kAudioCodecs, "pcm_s16le")),
};

}  // namespace avi

namespace mov {

// The MOV and MP4 rows hold the same values except the video codec box: MP4 offers a three-item
// list, and MOV fixes MPEG4.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Mov,
     .videoCodec = Only("MPEG4"),
     .audioCodec = Only("mpeg4aac"),
     .videoSize = Fill(kCommonSizes, "Original Video Size"),
     .videoBitrate = Fill(kCommonVideoRates, "1200 Kbps"),
     .frameRate = Fill(kCommonFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "44100 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace mov

namespace mp4 {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264", "XVid"});

constexpr SettingRow kRows[] = {
    {.table = SettingTable::Mp4,
     .videoCodec = Fill(kVideoCodecs, "MPEG4"),
     .audioCodec = Only("mpeg4aac"),
     .videoSize = Fill(kCommonSizes, "Original Video Size"),
     .videoBitrate = Fill(kCommonVideoRates, "1200 Kbps"),
     .frameRate = Fill(kCommonFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "44100 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace mp4

namespace mpeg {

constexpr auto kMpeg2AudioCodecs = MakeItems({"mp2", "ac3"});

// Base MPEG row; Mpeg2 copies it.
constexpr SettingRow kMpeg1{
    .table = SettingTable::Mpeg,
    .variant = "mpeg1",
    .videoCodec = Only("MPEG1VIDEO"),
    .audioCodec = Only("mp2"),
    .videoSize = Fill(kCommonSizes, "320 x 240 (VGA)"),
    .videoBitrate = Fill(kCommonVideoRates, "1600 Kbps"),
    .frameRate = Fill(kCommonFrameRates, "25.0 fps"),
    .audioBitrate = Fill(kCommonAudioRates, "192 Kbps"),
    .samplingRate = Fill(kCommonSampleRates, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// Changes only variant, codecs and video rate. So mpeg2 still selects 320 x 240 (VGA), 25.0 fps,
// 192 Kbps audio and 44100 Hz, with the video rate raised from 1600 to 2000 Kbps and the audio
// codec offered as a mp2/ac3 list.
constexpr SettingRow Mpeg2() {
  SettingRow row = kMpeg1;
  row.variant = "mpeg2";
  row.videoCodec = Only("MPEG2VIDEO");
  row.audioCodec = Fill(kMpeg2AudioCodecs, "mp2");
  row.videoBitrate = Fill(kCommonVideoRates, "2000 Kbps");
  return row;
}

// Mpeg2() is evaluated as a constant, so kRows holds two finished rows.
constexpr SettingRow kRows[] = {kMpeg1, Mpeg2()};

}  // namespace mpeg

namespace real_media {

constexpr auto kVideoCodecs = MakeItems({"RV10", "RV20"});
// The low rates are written with two blanks; quality presets never match them.
constexpr auto kVideoRates = MakeItems({"384  Kbps", "400  Kbps", "600  Kbps", "1200 Kbps",
                                        "1800 Kbps", "2200 Kbps", "2600 Kbps", "3000 Kbps"});

// One span carries two tables: the Rm video row and an Ra row built by AudioRow. The Ra row
// repeats the Rm audio codec, audio rate and padded sample list. The video rate "384  Kbps" keeps
// the two blanks of kVideoRates.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Rm,
     .videoCodec = Fill(kVideoCodecs, "RV10"),
     .audioCodec = Only("ac3"),
     .videoSize = Fill(kCommonSizes, "320 x 240 (VGA)"),
     .videoBitrate = Fill(kVideoRates, "384  Kbps"),
     .frameRate = Fill(kCommonFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
     .samplingRate = Fill(kCommonSampleRatesPadded, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
    AudioRow(SettingTable::Ra, {}, Only("ac3"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRatesPadded, "48000 Hz")),
};

}  // namespace real_media

namespace wmv {

constexpr SettingRow kRows[] = {
    {.table = SettingTable::Wmv,
     .videoCodec = Only("WMV2"),
     .audioCodec = Only("wmav2"),
     .videoSize = Fill(kCommonSizes, "320 x 240 (VGA)"),
     .videoBitrate = Fill(kCommonVideoRates, "1200 Kbps"),
     .frameRate = Fill(kCommonFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace wmv

namespace flash {

// Both Flash rate lists run from highest to lowest, unlike the shared lists.
constexpr auto kSwfVideoRates =
    MakeItems({"800 Kbps", "400 Kbps", "200 Kbps", "128 Kbps", "100 Kbps"});
constexpr auto kFlvVideoRates =
    MakeItems({"1200 Kbps", "512 Kbps", "368 Kbps", "200 Kbps", "120 Kbps"});
constexpr auto kSampleRates = MakeItems({"11025 Hz", "22050 Hz", "44100 Hz"});

// Base Flash row: Flv copies it, so codecs, Flash sizes, frame rates and audio settings are the
// same for both tables.
constexpr SettingRow kSwf{
    .table = SettingTable::Swf,
    .videoCodec = Only("FLV"),
    .audioCodec = Only("mp3"),
    .videoSize = Fill(kFlashSizes, "Original Video Size"),
    .videoBitrate = Fill(kSwfVideoRates, "200 Kbps"),
    .frameRate = Fill(kFlashFrameRates, "15.0 fps"),
    .audioBitrate = Fill(kCommonAudioRates, "96 Kbps"),
    .samplingRate = Fill(kSampleRates, "44100 Hz"),
    .audioChannels = Pick("Stereo"),
    .aspectRatio = Pick("Original"),
};

// FLV has its own video rates and leaves channels and aspect as the user set them.
constexpr SettingRow Flv() {
  // The copy keeps FLV/mp3, the Flash sizes, 15.0 fps, 96 Kbps and 44100 Hz; only the table, the
  // video rate list and the two Kept boxes change.
  SettingRow row = kSwf;
  row.table = SettingTable::Flv;
  row.videoBitrate = Fill(kFlvVideoRates, "368 Kbps");
  row.audioChannels = Kept();
  row.aspectRatio = Kept();
  return row;
}

constexpr SettingRow kRows[] = {kSwf, Flv()};

}  // namespace flash

}  // namespace

// Each accessor returns a span over a namespace-scope constexpr array. Such arrays have static
// storage, so the span stays valid for the whole run.
std::span<const SettingRow> ThreeGpSettings() { return three_gp::kRows; }
std::span<const SettingRow> AviSettings() { return avi::kRows; }
std::span<const SettingRow> MovSettings() { return mov::kRows; }
std::span<const SettingRow> Mp4Settings() { return mp4::kRows; }
std::span<const SettingRow> MpegSettings() { return mpeg::kRows; }
std::span<const SettingRow> RealMediaSettings() { return real_media::kRows; }
std::span<const SettingRow> WmvSettings() { return wmv::kRows; }
std::span<const SettingRow> FlashSettings() { return flash::kRows; }
