#include "M4Apas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    // The common audio lists; the common video lists would only be emptied again.
    AudioRow(SettingTable::M4a, {}, Only("mpeg4aac"), Fill(kAudioRates13, "128 Kbps"),
             Fill(kSampleRates8, "48000 Hz")),
};

}  // namespace

std::span<const SettingRow> M4aSettings() { return kRows; }
