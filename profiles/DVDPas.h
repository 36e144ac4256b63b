#pragma once
// Setting table rows of DVD.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> DvdSettings();
