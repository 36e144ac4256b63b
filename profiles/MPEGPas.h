#pragma once
// Setting table rows of MPEG-1 and MPEG-2 movies.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> MpegSettings();
