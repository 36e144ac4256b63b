/*
 * Builds the output format combo box's rows and maps between its rows, the catalogue and the kept
 * format choice. The rows are an optional recent group (a heading plus captions from
 * RecentFormats), then the fixed FormatRows(): the original list, then each listed group's heading
 * and formats. The recent group changes size, so every row-based value (LastFormatIndex, stored
 * indexes) is converted through RecentRows(), which infers that size from the box's count.
 * FillFormatList must run first so the box holds exactly ListRows' output.
 */
#include "profiles/catalogue/FormatList.h"

#include <algorithm>
#include <array>
#include <vector>

#include "profiles/tables/FillSettings.h"

namespace {

// The groups after the original rows, in the order they are listed.
constexpr std::array kListedGroups{FormatGroup::Video, FormatGroup::Device, FormatGroup::Audio,
                                   FormatGroup::Modern};

// The rows below the recent group.
const std::vector<std::string_view>& FormatRows() {
  // Built once on first call. Rows of the original list that no entry claims stay as
  // kFormatSeparator, and an entry with an original row is never repeated under its group.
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

// The rows of the recent group, its heading included, that come before FormatRows().
int RecentRows(const ComboBox& formats) {
  // The recent group is whatever comes before FormatRows(), so its size is the count beyond it.
  // With 3 recent formats the box has 4 extra rows (heading included) and this returns 4; a box
  // with fewer rows gives 0.
  return std::max(formats.Count() - static_cast<int>(FormatRows().size()), 0);
}

// All rows: the recent group, then FormatRows().
std::vector<std::string_view> ListRows(const std::vector<int>& recent) {
  std::vector<std::string_view> rows;
  // Numbers outside the catalogue, or without a setting table, are dropped, so the heading appears
  // only when at least one recent format can be listed.
  for (int number : recent) {
    if (number >= 0 && number < kCatalogueSize && HasSettingTable(kCatalogue[number]))
      rows.push_back(kCatalogue[number].caption);
  }
  if (!rows.empty()) rows.insert(rows.begin(), kRecentHeading);
  rows.insert(rows.end(), FormatRows().begin(), FormatRows().end());
  return rows;
}

}  // namespace

void FillFormatList(SettingsModel& model) {
  ComboBox& box = model.ComboOutputFormat;
  // SetItems clears the selection; LastFormatIndex becomes the first row of the original list,
  // just past the recent group.
  box.SetItems(ListRows(model.RecentFormats));
  box.SetDropDownCount(box.Count());
  model.LastFormatIndex = RecentRows(box);
  box.SelectText(kFirstStartFormat);
}

void NoteRecentFormat(SettingsModel& model, const CatalogueEntry& entry) {
  std::vector<int>& recent = model.RecentFormats;
  // Erasing, then inserting at the front, keeps each number once: noting 7 in [3, 7, 9] gives [7,
  // 3, 9]. The resize drops the oldest numbers beyond kRecentFormatCount.
  std::erase(recent, entry.number);
  recent.insert(recent.begin(), entry.number);
  if (recent.size() > static_cast<size_t>(kRecentFormatCount)) recent.resize(kRecentFormatCount);
}

void ShowRecentFormats(SettingsModel& model) {
  ComboBox& box = model.ComboOutputFormat;
  const auto rowText = [&box](int row) {
    return row >= 0 && row < box.Count() ? box.Items()[row] : std::string();
  };
  // Everything is read before SetItems, which clears the selection and may change the recent
  // group's size. LastFormatIndex is also kept as an offset below the recent group, so a
  // non-format row keeps its place.
  const std::string shown = box.Text();
  const std::string last = rowText(model.LastFormatIndex);
  const int stored = StoredFormatIndex(box);
  const int lastBelowRecent = model.LastFormatIndex - RecentRows(box);
  const int rows = box.DropDownCount();
  box.SetItems(ListRows(model.RecentFormats));
  box.SetDropDownCount(rows);
  // A format by its name, the first row that shows it; another row by its place.
  if (FindEntry(shown) != nullptr)
    box.SelectText(shown);
  else
    SelectStoredFormat(box, stored);
  // A last row that names a format follows its text to its first row. Otherwise the old offset is
  // reapplied: 2 rows past a 4-row recent group becomes row 8 when the group grows to 6.
  const auto& items = box.Items();
  const auto named = std::find(items.begin(), items.end(), last);
  model.LastFormatIndex = FindEntry(last) != nullptr && named != items.end()
                              ? static_cast<int>(named - items.begin())
                              : RecentRows(box) + lastBelowRecent;
}

FormatRow KindOfRow(std::string_view text) {
  // The separator is recognised by its leading marker, headings by exact text; any other text
  // counts as a format.
  if (text.find(kSeparatorMarker) != std::string_view::npos) return FormatRow::Separator;
  if (text == kRecentHeading) return FormatRow::Heading;
  for (FormatGroup group : kListedGroups) {
    if (text == GroupHeading(group)) return FormatRow::Heading;
  }
  return FormatRow::Format;
}

int StoredFormatIndex(const ComboBox& formats) {
  const int row = formats.SelectedRow();
  // A selected row that names no entry is kept as its place in the original list, or as -1 outside
  // it. A format is kept by its original row, or as kStoredCatalogueBase plus its number: entry 42
  // outside the original list is kept as 1042.
  if (row < 0) return -1;
  const CatalogueEntry* entry = FindEntry(formats.Text());
  if (entry == nullptr) {
    // The separator keeps its row in the original list.
    const int original = row - RecentRows(formats);
    return original >= 0 && original < kOriginalFormatRows ? original : -1;
  }
  return entry->originalRow != kNotListedFirst ? entry->originalRow
                                               : kStoredCatalogueBase + entry->number;
}

void SelectStoredFormat(ComboBox& formats, int stored) {
  if (stored < 0) return;
  // Values below kOriginalFormatRows are rows of the original list, shifted past the current
  // recent group. Larger values are catalogue numbers selected by caption, so a caption not in the
  // list leaves no selection.
  if (stored < kOriginalFormatRows) {
    formats.SelectRow(RecentRows(formats) + stored);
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
  // A format row that names no entry passes this test. SelectFormat then changes nothing, but the
  // drop-down count and LastFormatIndex still follow the new row.
  if (KindOfRow(text) != FormatRow::Format || (entry != nullptr && canMake && !canMake(*entry))) {
    box.SelectRow(model.LastFormatIndex);
    return FormatChange::Restored;
  }
  SelectFormat(model);
  box.SetDropDownCount(userRows.value_or(kDefaultFormatRows));
  // Recorded so that a later pick of a separator, a heading or an unmakeable format returns to
  // this row.
  model.LastFormatIndex = box.SelectedRow();
  ApplyAudioOnlyControls(model);
  return FormatChange::Applied;
}

void ApplyAudioOnlyControls(SettingsModel& model) {
  const CatalogueEntry* entry = ChosenEntry(model);
  // Text that names no entry leaves the video boxes enabled.
  const bool video = entry == nullptr || !entry->AudioOnly();
  model.ComboVideoQuality.SetEnabled(video);
  model.ComboVideoSize.SetEnabled(video);
  model.ComboVideoFramerate.SetEnabled(video);
}
