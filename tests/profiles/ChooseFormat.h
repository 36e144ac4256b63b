#pragma once
// Picks formats the way the window does: select a row of ComboOutputFormat, then react.

#include <optional>
#include <string_view>
#include <vector>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/catalogue/FormatList.h"
#include "profiles/settings/SettingsModel.h"

// Lets any catalogue entry be picked: the format list holds every caption, in catalogue
// order, so row n is entry n.
inline void ShowWholeCatalogue(SettingsModel& model) {
  std::vector<std::string_view> captions;
  for (const CatalogueEntry& entry : kCatalogue) captions.push_back(entry.caption);
  model.ComboOutputFormat.SetItems(captions);
}

inline FormatChange ChooseRow(SettingsModel& model, int row) {
  model.ComboOutputFormat.SelectRow(row);
  return OutputFormatChanged(model, std::nullopt);
}

// Selects the row showing `caption`; the caption must be in the list.
inline FormatChange Choose(SettingsModel& model, std::string_view caption) {
  model.ComboOutputFormat.SelectText(caption);
  return OutputFormatChanged(model, std::nullopt);
}
