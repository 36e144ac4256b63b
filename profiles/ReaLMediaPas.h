#pragma once
// Setting table rows of Real video and Real audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> RealMediaSettings();
