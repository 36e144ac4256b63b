#include "profiles/catalogue/FormatList.h"

#include <algorithm>
#include <array>
#include <vector>

#include "profiles/catalogue/AudioOnlyFormats.h"
#include "profiles/tables/FillSettings.h"

namespace {

// Flash first, then the separator, then the other video formats.
constexpr std::array<std::string_view, kOriginalFormatRows> kOriginalFormats{
    "FLV - Flash Flv Video (*.flv)",
    "SWF - Flash Swf Video (*.swf)",
    kFormatSeparator,
    "3GP - Mobile Video Format (*.3gp)",
    "3G2 - Mobile Video Format (*.3g2)",
    "AVI - Audio Video Interleave (*.avi)",
    "AVI - DivX Video (*.avi)",
    "MOV - QuickTime Video (*.mov)",
    "MP4 - MPEG4 Video (*.mp4)",
    "MPEG-1 Movie (*.mpg)",
    "MPEG-2 Movie (*.mpg)",
    "RM - Real Video (*.rm)",
    "WMV - Windows Media Video (*.wmv)",
};

// The groups after the original rows, in the order they are listed.
constexpr std::array kListedGroups{FormatGroup::Video, FormatGroup::Device, FormatGroup::Audio,
                                   FormatGroup::Modern};

bool IsOriginalRow(std::string_view text) {
  return std::find(kOriginalFormats.begin(), kOriginalFormats.end(), text) !=
         kOriginalFormats.end();
}

const std::vector<std::string_view>& FormatRows() {
  static const std::vector<std::string_view> rows = [] {
    std::vector<std::string_view> all(kOriginalFormats.begin(), kOriginalFormats.end());
    for (FormatGroup group : kListedGroups) {
      all.push_back(GroupHeading(group));
      for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.group == group && HasSettingTable(entry) && !IsOriginalRow(entry.caption))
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

const CatalogueEntry* SelectFormat(SettingsModel& model) {
  const CatalogueEntry* entry = FindEntry(model.ComboOutputFormat.Text());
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

OutputFiller RunOutputFiller(const SettingsModel& model, int row, const OutputFillers& fillers) {
  const CatalogueEntry* entry = FindEntry(model.ComboOutputFormat.Text());
  if (entry == nullptr) return OutputFiller::None;
  const std::function<void(int)>* filler = nullptr;
  switch (entry->filler) {
    case OutputFiller::None:
      return OutputFiller::None;
    case OutputFiller::Generic:
      filler = &fillers.generic;
      break;
    case OutputFiller::ThreeGP:
      filler = &fillers.threeGP;
      break;
    case OutputFiller::Apple:
      filler = &fillers.apple;
      break;
    case OutputFiller::Modern:
      filler = &fillers.modern;
      break;
  }
  if (*filler) (*filler)(row);
  return entry->filler;
}
