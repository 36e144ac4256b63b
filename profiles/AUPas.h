#pragma once
// Setting table rows of SUN audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AuSettings();
