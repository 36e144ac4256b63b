/*
 * Supplies the single Windows Media video row: WMV2 with wmav2 audio, selecting 320 x 240 (VGA),
 * 1200 Kbps, Auto and 48000 Hz. The catalogue's Xbox360 WMV entry uses this table too.
 */
#include "WMVPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    {.table = SettingTable::Wmv,
     .videoCodec = Only("WMV2"),
     .audioCodec = Only("wmav2"),
     .videoSize = Fill(kSizes23, "320 x 240 (VGA)"),
     .videoBitrate = Fill(kVideoRates13, "1200 Kbps"),
     .frameRate = Fill(kFrameRates7, "Auto"),
     .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
     .samplingRate = Fill(kSampleRates8, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace

std::span<const SettingRow> WmvSettings() { return kRows; }
