#pragma once
// Setting table rows of MPEG-4 video.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> Mp4Settings();
