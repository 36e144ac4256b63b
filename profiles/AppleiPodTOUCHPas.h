#pragma once
// Setting table rows of the iPod Touch.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> IPodTouchSettings();
