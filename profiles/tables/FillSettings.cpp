/*
 * Finds the setting row for a table and variant and applies it to the settings boxes. FillSettings
 * scans the families in kFamilies order, and each family's rows in order, stopping at the first
 * row whose table and variant both match, so a later duplicate is never applied. ApplySettingRow
 * then walks kBoxes, pairing each BoxStep member of the row with its ComboBox in the model.
 * ApplyStep turns each step into clear, add, set and select calls on that box.
 */
#include "profiles/tables/FillSettings.h"

#include <span>
#include <utility>

#include "profiles/tables/SettingTables.h"

namespace {

using FamilyRows = std::span<const SettingRow> (*)();

// Each function is called during every lookup. A family left out of this list makes its tables
// unreachable, and FillSettings returns false for them.
constexpr FamilyRows kFamilies[] = {
    ThreeGpSettings,   AviSettings,        Mp4Settings,     MovSettings,         MpegSettings,
    RealMediaSettings, WmvSettings,        FlashSettings,   AsfSettings,         AacSettings,
    AuSettings,        M4aSettings,        Mp3Mp2Settings,  OggSettings,         WavWmaSettings,
    IPodSettings,      IPodTouchSettings,  AppleTvSettings, AppleTvH264Settings, IPhoneSettings,
    ZuneSettings,      PspSettings,        Ps3Settings,     ArchosSettings,      ZenSettings,
    IRiverSettings,    BlackBerrySettings, VideoCdSettings, DvdSettings,         ModernSettings,
};

// The boxes in the order a row works on them.
constexpr std::pair<BoxStep SettingRow::*, ComboBox SettingsModel::*> kBoxes[] = {
    {&SettingRow::videoCodec, &SettingsModel::ComboVideoCodec},
    {&SettingRow::audioCodec, &SettingsModel::ComboAudioCodec},
    {&SettingRow::videoSize, &SettingsModel::ComboVideoSize},
    {&SettingRow::videoBitrate, &SettingsModel::ComboVideoBitrate},
    {&SettingRow::frameRate, &SettingsModel::ComboVideoFramerate},
    {&SettingRow::audioBitrate, &SettingsModel::ComboAudioBitrate},
    {&SettingRow::samplingRate, &SettingsModel::ComboSamplingRate},
    {&SettingRow::audioChannels, &SettingsModel::ComboAudioChannels},
    {&SettingRow::aspectRatio, &SettingsModel::ComboAspectRatio},
    {&SettingRow::videoQuality, &SettingsModel::ComboVideoQuality},
};

void ApplyStep(ComboBox& box, const BoxStep& step) {
  switch (step.action) {
    case BoxAction::Keep:
      return;
    case BoxAction::Empty:
      box.Clear();
      return;
    case BoxAction::Fill:
      if (step.items.empty()) {
        box.Clear();
        box.Add(step.single);
      } else {
        box.SetItems(step.items);
      }
      break;
    // Fill and Select fall through to the selection step below; Keep, Empty and Relabel return
    // before reaching it.
    case BoxAction::Select:
      break;
    case BoxAction::Relabel: {
      const int row = box.SelectedRow();
      box.SetItems(step.items);
      // Restores the row number that was selected before SetItems, so the selection keeps its
      // meaning under the new texts.
      box.SelectRow(row);
      return;
    }
  }
  if (step.pick.empty()) {
    box.SelectRow(step.pickRow);
  } else {
    box.SelectText(step.pick);
  }
}

}  // namespace

void ApplySettingRow(SettingsModel& model, const SettingRow& row) {
  for (const auto& [step, box] : kBoxes) ApplyStep(model.*box, row.*step);
}

bool FillSettings(SettingsModel& model, SettingTable table, std::string_view variant) {
  for (FamilyRows family : kFamilies) {
    for (const SettingRow& row : family()) {
      if (row.table == table && row.variant == variant) {
        ApplySettingRow(model, row);
        return true;
      }
    }
  }
  return false;
}
