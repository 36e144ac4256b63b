#pragma once
// Setting table rows of AAC audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AacSettings();
