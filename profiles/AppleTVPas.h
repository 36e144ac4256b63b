#pragma once
// Setting table rows of the Apple TV with MPEG-4 video.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AppleTvSettings();
