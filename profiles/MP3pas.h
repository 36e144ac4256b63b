#pragma once
// Setting table rows of MPEG layer 3 and layer 2 audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> Mp3Mp2Settings();
