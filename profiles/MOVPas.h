#pragma once
// Setting table rows of QuickTime video.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> MovSettings();
