/*
 * Supplies audio rows for WAV (pcm_s16le) and WMA (wmav2); both select 128 Kbps but differ in
 * sample rate.
 */
#include "WAVwmaPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Wav, {}, Only("pcm_s16le"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8b, "44100 Hz")),
    AudioRow(SettingTable::Wma, {}, Only("wmav2"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8b, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> WavWmaSettings() { return kRows; }
