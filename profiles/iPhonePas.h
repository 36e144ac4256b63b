#pragma once
// Setting table rows of the iPhone.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> IPhoneSettings();
