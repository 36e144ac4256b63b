#pragma once
// Setting table rows of the Advanced Streaming Format.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> AsfSettings();
