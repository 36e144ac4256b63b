/*
 * Supplies one Creative Zen Vision row from PortablePlayerRow, at 640 x 480 and 1500 Kbps.
 */
#include "ZenPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::CreativeZenVision, "640 x 480", "1500 Kbps"),
};

}  // namespace

std::span<const SettingRow> ZenSettings() { return kRows; }
