#pragma once
// Setting table rows of the Zune.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> ZuneSettings();
