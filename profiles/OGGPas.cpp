/*
 * Supplies the single Ogg setting row: Vorbis audio, with 160 Kbps and 48000 Hz selected.
 */
#include "OGGPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Ogg, {}, Only("vorbis"), Fill(kAudioRates13, "160 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> OggSettings() { return kRows; }
