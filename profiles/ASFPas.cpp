#include "ASFPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoRates = MakeItems({"512 Kbps", "768 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps",
                                    "2500 Kbps", "3000 Kbps"});
// Row 8 of a seven-row list: the box ends with no rate, so the encoder's default applies.
constexpr int kVideoRateRow = 8;

constexpr SettingRow kRows[] = {
    {.table = SettingTable::Asf,
     .videoCodec = Only("MSMPEG4"),
     .audioCodec = Only("mp3"),
     .videoSize = Fill(kSizes23, "Original Video Size"),
     .videoBitrate = FillAtRow(kVideoRates, kVideoRateRow),
     .frameRate = Fill(kFrameRates7, "Auto"),
     .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
     .samplingRate = Fill(kSampleRates8, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace

std::span<const SettingRow> AsfSettings() { return kRows; }
