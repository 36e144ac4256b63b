/*
 * Holds one row for each of four tables: MPEG-4, AVI, 3GP and AMR audio. Each row fills its boxes
 * from this file's lists or from shared ones. The AMR row empties all four video boxes so that
 * only audio settings remain. No row sets a channel or aspect step.
 */
#include "BlackBerryPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Used only by the MPEG-4 row.
constexpr auto kMpeg4VideoRates =
    MakeItems({"80 Kbps", "128 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"});
constexpr auto kMpeg4AudioRates =
    MakeItems({"40 Kbps", "48 Kbps", "64 Kbps", "80 Kbps", "96 Kbps", "112 Kbps"});
// The AVI row offers a choice of two audio codecs, while its video codec and size are fixed.
constexpr auto kAviAudioCodecs = MakeItems({"mp3", "pcm_s16le"});
constexpr auto kAviVideoRates =
    MakeItems({"80 Kbps", "120 Kbps", "200 Kbps", "256 Kbps", "300 Kbps", "512 Kbps"});
// The 3GP row's codec lists. "amr_nb" is selected, and that matches the AMR rate and sample-rate
// lists used in the same row.
constexpr auto kThreeGpVideoCodecs = MakeItems({"MPEG4", "H263"});
constexpr auto kThreeGpAudioCodecs = MakeItems({"amr_nb", "mpeg4aac"});
constexpr auto kThreeGpVideoRates =
    MakeItems({"40 Kbps", "80 Kbps", "120 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"});
constexpr auto kThreeGpFrameRates = MakeItems({"Auto", "11 fps", "15 fps", "20 fps", "24 fps", "25 fps"});
// "8000  Hz" has two blanks. The picks "8000  Hz" in the 3GP and AMR rows carry the same two
// blanks and must stay in step with this list.
constexpr auto kAmrSampleRates = MakeItems({"8000  Hz", "16000 Hz"});
// Used only by the AMR row, which selects "5900 bps". The 3GP row takes the shared kAmrRates8
// instead.
constexpr auto kAmrAudioRates = MakeItems(
    {"5150 bps", "5900 bps", "6700 bps", "7400 bps", "7950 bps", "10200 bps", "12200 bps"});

// Every BlackBerry table leaves channels and aspect as the user set them.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::BlackBerryMpeg4,
     .videoCodec = Only("MPEG4"),
     .audioCodec = Only("mpeg4aac"),
     .videoSize = Fill(kBlackBerrySizes3, "320 x 240"),
     .videoBitrate = Fill(kMpeg4VideoRates, "300 Kbps"),
     .frameRate = Fill(kBlackBerryFrameRates5, "24 fps"),
     .audioBitrate = Fill(kMpeg4AudioRates, "80 Kbps"),
     .samplingRate = Fill(kSampleRates8, "44100 Hz")},
    {.table = SettingTable::BlackBerryAvi,
     .videoCodec = Only("H263"),
     .audioCodec = Fill(kAviAudioCodecs, "mp3"),
     .videoSize = Only("176 x 144"),
     .videoBitrate = Fill(kAviVideoRates, "300 Kbps"),
     .frameRate = Fill(kBlackBerryFrameRates5, "24 fps"),
     .audioBitrate = Fill(kAudioRates13, "64 Kbps"),
     .samplingRate = Fill(kSampleRates8, "44100 Hz")},
    {.table = SettingTable::BlackBerry3gp,
     .videoCodec = Fill(kThreeGpVideoCodecs, "MPEG4"),
     .audioCodec = Fill(kThreeGpAudioCodecs, "amr_nb"),
     .videoSize = Fill(kBlackBerrySizes3, "176 x 144"),
     .videoBitrate = Fill(kThreeGpVideoRates, "128 Kbps"),
     .frameRate = Fill(kThreeGpFrameRates, "15 fps"),
     .audioBitrate = Fill(kAmrRates8, "4750 bps"),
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

}  // namespace

std::span<const SettingRow> BlackBerrySettings() { return kRows; }
