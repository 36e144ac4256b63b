/*
 * Two rows, one per player table, both built by the shared PortablePlayerRow from a size and a
 * video rate.
 */
#include "ArchosPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::ArchosAv500, "480 x 272", "1500 Kbps"),
    PortablePlayerRow(SettingTable::ArchosAv700, "720 x 480", "2000 Kbps"),
};

}  // namespace

std::span<const SettingRow> ArchosSettings() { return kRows; }
