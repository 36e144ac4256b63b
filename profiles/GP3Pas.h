#pragma once
// Setting table rows of the 3GP and 3G2 mobile formats.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> ThreeGpSettings();
