/*
 * Supplies the iRiver PMP100 table's single row, built by the shared portable-player helper.
 */
#include "iRiverPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr SettingRow kRows[] = {
    PortablePlayerRow(SettingTable::IRiverPmp100, "640 x 480", "1500 Kbps"),
};

}  // namespace

std::span<const SettingRow> IRiverSettings() { return kRows; }
