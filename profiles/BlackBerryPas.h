#pragma once
// Setting table rows of the BlackBerry.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> BlackBerrySettings();
