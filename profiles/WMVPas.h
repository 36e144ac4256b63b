#pragma once
// Setting table rows of Windows Media video.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> WmvSettings();
