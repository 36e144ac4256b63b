#pragma once
// Setting table rows of the PlayStation Portable.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> PspSettings();
