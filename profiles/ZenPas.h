#pragma once
// Setting table rows of the Creative Zen Vision.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> ZenSettings();
