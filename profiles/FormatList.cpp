/*
 * Drives the output format box. FillFormatList fills it with a short offered list.
 * OutputFormatChanged reacts to a pick: it turns a separator pick back into the last real format,
 * or looks the caption up in the catalogue and applies its table. RunOutputFiller later maps the
 * same caption to one task-builder callback. The model's format box text and LastFormatIndex are
 * the state these share.
 */
#include "profiles/FormatList.h"

#include <array>

#include "profiles/AudioOnlyFormats.h"
#include "profiles/FillSettings.h"

namespace {

// Flash first, then the separator, then the other video formats.
constexpr std::array<std::string_view, 13> kOfferedFormats{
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

}  // namespace

// The drop-down count is set to the item count, so all 13 rows show without scrolling. Row 0 is
// the first Flash format.
void FillFormatList(SettingsModel& model) {
  ComboBox& box = model.ComboOutputFormat;
  box.SetItems(kOfferedFormats);
  box.SetDropDownCount(box.Count());
  box.SelectRow(0);
}

// OutputLabel and the boxes change only when the caption matches. A match whose table has no row
// still sets the label.
const CatalogueEntry* SelectFormat(SettingsModel& model) {
  const CatalogueEntry* entry = FindEntry(model.ComboOutputFormat.Text());
  if (entry == nullptr) return nullptr;
  model.OutputLabel = entry->extension;
  FillSettings(model, entry->table, entry->variant);
  return entry;
}

// The separator check goes by substring, so any text holding the marker counts. SelectFormat's
// result is not checked: LastFormatIndex and the audio-only controls are still updated when the
// caption matches no entry. LastFormatIndex is read after the change, so a later separator pick
// returns to the row just chosen.
FormatChange OutputFormatChanged(SettingsModel& model, std::optional<int> userRows) {
  ComboBox& box = model.ComboOutputFormat;
  if (box.Text().find(kSeparatorMarker) != std::string::npos) {
    box.SelectRow(model.LastFormatIndex);
    return FormatChange::SeparatorRestored;
  }
  SelectFormat(model);
  box.SetDropDownCount(userRows.value_or(kDefaultFormatRows));
  model.LastFormatIndex = box.SelectedRow();
  ApplyAudioOnlyControls(model);
  return FormatChange::Applied;
}

// Looks the entry up again by the box's current text, so it follows whatever format is selected at
// the time of the call.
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
  // An empty slot is skipped, but the entry's kind is still returned.
  if (*filler) (*filler)(row);
  return entry->filler;
}
