#pragma once
// Setting table rows of MPEG-4 audio files.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> M4aSettings();
