#pragma once
// Setting table rows of the AVI formats (normal, DivX, XviD, uncompressed).

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AviSettings();
