/*
 * Holds the single row of SettingTable::ThreeGP. It has no variant, so catalogue entries 0 and 1
 * get identical settings. It selects "MPEG4" video, "amr_nb" audio and the QCIF size, and it is
 * the row that also picks mono channels.
 */
#include "GP3Pas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H263", "H264"});
constexpr auto kAudioCodecs = MakeItems({"amr_nb", "mpeg4aac"});
constexpr auto kSizes = MakeItems({"128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 144 (QCIF)",
                               "208 x 176", "220 x 176", "320 x 240 (VGA)", "352 x 288 (CIF)"});
constexpr auto kVideoRates =
    MakeItems({"48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "256 Kbps", "512 Kbps"});
// "14.985 fps" sits between 11 and 15. "Auto" is selected, which FrameRateText turns into "25".
constexpr auto kFrameRates = MakeItems({"Auto", "11 fps", "14.985 fps", "15 fps"});
// Written in "bps" with two blanks after 8000; the numbers still read as hertz.
constexpr auto kSampleRates = MakeItems({"8000  bps", "16000 bps"});

// The audio rate comes from the shared AMR list because "amr_nb" is selected. The aspect step is
// left at its default.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::ThreeGP,
     .videoCodec = Fill(kVideoCodecs, "MPEG4"),
     .audioCodec = Fill(kAudioCodecs, "amr_nb"),
     .videoSize = Fill(kSizes, "176 x 144 (QCIF)"),
     .videoBitrate = Fill(kVideoRates, "128 Kbps"),
     .frameRate = Fill(kFrameRates, "Auto"),
     .audioBitrate = Fill(kAmrRates8, "7400 bps"),
     .samplingRate = Fill(kSampleRates, "8000  bps"),
     .audioChannels = Pick("Mono")},
};

}  // namespace

std::span<const SettingRow> ThreeGpSettings() { return kRows; }
