#pragma once
// Setting table rows of the PlayStation 3.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> Ps3Settings();
