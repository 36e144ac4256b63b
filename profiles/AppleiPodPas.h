#pragma once
// Setting table rows of the iPod.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> IPodSettings();
