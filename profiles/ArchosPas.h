#pragma once
// Setting table rows of the Archos players.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> ArchosSettings();
