/*
 * Holds two rows of one table, told apart by variant "mp3" or "mp2", which catalogue entries 41
 * and 46 name. Each row fixes its codec and picks its own bitrate.
 */
#include "MP3pas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Mp3Mp2, "mp3", Only("mp3"), Fill(kAudioRates13, "192 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
    AudioRow(SettingTable::Mp3Mp2, "mp2", Only("mp2"), Fill(kAudioRates13, "224 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> Mp3Mp2Settings() { return kRows; }
