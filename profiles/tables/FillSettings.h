#pragma once
// Applies a format's setting table to the settings boxes.

#include <string_view>

#include "profiles/settings/SettingsModel.h"
#include "profiles/tables/SettingRow.h"

// Applies the row of `table` with `variant` (empty for tables without variants): each box
// is kept, emptied, refilled and given its selection as the row says. Returns false, and
// touches nothing, when no such row exists (SettingTable::None, an unknown variant).
bool FillSettings(SettingsModel& model, SettingTable table, std::string_view variant);

// Applies one row; FillSettings finds the row and calls this.
void ApplySettingRow(SettingsModel& model, const SettingRow& row);
