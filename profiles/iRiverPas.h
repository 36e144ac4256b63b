#pragma once
// Setting table rows of the iRiver PMP100.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> IRiverSettings();
