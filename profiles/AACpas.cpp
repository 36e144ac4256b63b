/*
 * One AAC audio row: the codec is fixed to aac, with 128 Kbps and 48000 Hz chosen from the shared
 * lists.
 */
#include "AACpas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Aac, {}, Only("aac"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> AacSettings() { return kRows; }
