#pragma once
// Setting table rows of Video CD and Super Video CD.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> VideoCdSettings();
