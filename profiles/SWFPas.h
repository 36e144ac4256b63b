#pragma once
// Setting table rows of the Flash formats, SWF and FLV.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> FlashSettings();
