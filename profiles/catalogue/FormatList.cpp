#include "profiles/catalogue/FormatList.h"

#include <algorithm>
#include <array>
#include <vector>

#include "profiles/tables/FillSettings.h"

namespace {

// The groups after the original rows, in the order they are listed.
constexpr std::array kListedGroups{FormatGroup::Video, FormatGroup::Device, FormatGroup::Audio,
                                   FormatGroup::Modern};

const std::vector<std::string_view>& FormatRows() {
  static const std::vector<std::string_view> rows = [] {
    std::vector<std::string_view> all(kOriginalFormatRows, kFormatSeparator);
    for (const CatalogueEntry& entry : kCatalogue) {
      if (entry.originalRow != kNotListedFirst) all[entry.originalRow] = entry.caption;
    }
    for (FormatGroup group : kListedGroups) {
      all.push_back(GroupHeading(group));
      for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.group == group && HasSettingTable(entry) && entry.originalRow == kNotListedFirst)
          all.push_back(entry.caption);
      }
    }
    return all;
  }();
  return rows;
}

}  // namespace

void FillFormatList(SettingsModel& model) {
  ComboBox& box = model.ComboOutputFormat;
  box.SetItems(FormatRows());
  box.SetDropDownCount(box.Count());
  box.SelectRow(0);
}

FormatRow KindOfRow(std::string_view text) {
  if (text.find(kSeparatorMarker) != std::string_view::npos) return FormatRow::Separator;
  for (FormatGroup group : kListedGroups) {
    if (text == GroupHeading(group)) return FormatRow::Heading;
  }
  return FormatRow::Format;
}

int StoredFormatIndex(const ComboBox& formats) {
  const int row = formats.SelectedRow();
  if (row < kOriginalFormatRows) return row;
  const CatalogueEntry* entry = FindEntry(formats.Text());
  return entry == nullptr ? -1 : kStoredCatalogueBase + entry->number;
}

void SelectStoredFormat(ComboBox& formats, int stored) {
  if (stored < 0) return;
  if (stored < kOriginalFormatRows) {
    formats.SelectRow(stored);
    return;
  }
  const int number = stored - kStoredCatalogueBase;
  if (number < 0 || number >= kCatalogueSize) {
    formats.SelectRow(-1);
    return;
  }
  formats.SelectText(kCatalogue[number].caption);
}

const CatalogueEntry* ChosenEntry(const SettingsModel& model) {
  return FindEntry(model.ComboOutputFormat.Text());
}

const CatalogueEntry* SelectFormat(SettingsModel& model) {
  const CatalogueEntry* entry = ChosenEntry(model);
  if (entry == nullptr) return nullptr;
  model.OutputLabel = entry->extension;
  FillSettings(model, entry->table, entry->variant);
  return entry;
}

FormatChange OutputFormatChanged(SettingsModel& model, std::optional<int> userRows,
                                 const FormatCheck& canMake) {
  ComboBox& box = model.ComboOutputFormat;
  const std::string text = box.Text();
  const CatalogueEntry* entry = FindEntry(text);
  if (KindOfRow(text) != FormatRow::Format || (entry != nullptr && canMake && !canMake(*entry))) {
    box.SelectRow(model.LastFormatIndex);
    return FormatChange::Restored;
  }
  SelectFormat(model);
  box.SetDropDownCount(userRows.value_or(kDefaultFormatRows));
  model.LastFormatIndex = box.SelectedRow();
  ApplyAudioOnlyControls(model);
  return FormatChange::Applied;
}

void ApplyAudioOnlyControls(SettingsModel& model) {
  const CatalogueEntry* entry = ChosenEntry(model);
  const bool video = entry == nullptr || !entry->AudioOnly();
  model.ComboVideoQuality.SetEnabled(video);
  model.ComboVideoSize.SetEnabled(video);
  model.ComboVideoFramerate.SetEnabled(video);
}
