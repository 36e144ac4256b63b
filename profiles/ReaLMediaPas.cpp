/*
 * Supplies two rows: the Real video table and the Real audio table. The video row offers RV10 or
 * RV20 with ac3 audio. The audio row is built by AudioRow with the same ac3 codec and 48000 Hz.
 */
#include "ReaLMediaPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoCodecs = MakeItems({"RV10", "RV20"});
// The low rates are written with two blanks; quality presets never match them.
constexpr auto kVideoRates = MakeItems({"384  Kbps", "400  Kbps", "600  Kbps", "1200 Kbps", "1800 Kbps",
                                    "2200 Kbps", "2600 Kbps", "3000 Kbps"});

// The video row selects "384  Kbps" with both blanks, the exact text of the item in kVideoRates.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Rm,
     .videoCodec = Fill(kVideoCodecs, "RV10"),
     .audioCodec = Only("ac3"),
     .videoSize = Fill(kSizes23, "320 x 240 (VGA)"),
     .videoBitrate = Fill(kVideoRates, "384  Kbps"),
     .frameRate = Fill(kFrameRates7, "Auto"),
     .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
     .samplingRate = Fill(kSampleRates8b, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
    AudioRow(SettingTable::Ra, {}, Only("ac3"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8b, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> RealMediaSettings() { return kRows; }
