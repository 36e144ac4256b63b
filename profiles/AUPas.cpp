#include "AUPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// One SUN audio row: the codec is fixed to pcm_s16be, with 128 Kbps and 48000 Hz chosen from the
// shared lists.
constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Au, {}, Only("pcm_s16be"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> AuSettings() { return kRows; }
