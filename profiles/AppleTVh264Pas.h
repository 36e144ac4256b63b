#pragma once
// Setting table rows of the Apple TV with H.264 video.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AppleTvH264Settings();
