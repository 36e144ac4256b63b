/*
 * Applies a setting table to the settings model. FillSettings walks every family's rows in
 * kFamilies order and applies the first row whose table and variant both match. ApplySettingRow
 * hands each of the row's nine box steps, in kBoxes order, to ApplyStep, which changes the box's
 * items and selection as the step's action says.
 */
#include "FillSettings.h"

#include <span>
#include <utility>

#include "AACpas.h"
#include "ASFPas.h"
#include "AUPas.h"
#include "AVIPas.h"
#include "AppleTVPas.h"
#include "AppleTVh264Pas.h"
#include "AppleiPodPas.h"
#include "AppleiPodTOUCHPas.h"
#include "ArchosPas.h"
#include "BlackBerryPas.h"
#include "DVDPas.h"
#include "GP3Pas.h"
#include "M4Apas.h"
#include "MOVPas.h"
#include "MP3pas.h"
#include "MP4Pas.h"
#include "MPEGPas.h"
#include "OGGPas.h"
#include "PS3Pas.h"
#include "PSPPas.h"
#include "ReaLMediaPas.h"
#include "SWFPas.h"
#include "VCDPas.h"
#include "WAVwmaPas.h"
#include "WMVPas.h"
#include "ZUNEPas.h"
#include "ZenPas.h"
#include "iPhonePas.h"
#include "iRiverPas.h"

namespace {

using FamilyRows = std::span<const SettingRow> (*)();

// Searched in this order. The first matching row wins, so a duplicate table and variant pair in a
// later family would never be reached.
constexpr FamilyRows kFamilies[] = {
    ThreeGpSettings,   AviSettings,       Mp4Settings,        MovSettings,
    MpegSettings,      RealMediaSettings, WmvSettings,        FlashSettings,
    AsfSettings,       AacSettings,       AuSettings,         M4aSettings,
    Mp3Mp2Settings,    OggSettings,       WavWmaSettings,     IPodSettings,
    IPodTouchSettings, AppleTvSettings,   AppleTvH264Settings, IPhoneSettings,
    ZuneSettings,      PspSettings,       Ps3Settings,        ArchosSettings,
    ZenSettings,       IRiverSettings,    BlackBerrySettings, VideoCdSettings,
    DvdSettings,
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
};

// Keep returns at once. Empty clears the box and selects nothing. Fill replaces the items, or,
// with an empty item list, leaves just the single text, and then selects. Select keeps the items
// and only selects. A step with pick text selects by text; otherwise it selects by pickRow.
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
    case BoxAction::Select:
      break;
  }
  if (step.pick.empty()) {
    box.SelectRow(step.pickRow);
  } else {
    box.SelectText(step.pick);
  }
}

}  // namespace

// Member pointers pair each row field with its model box. A new box takes effect only once it is
// added to kBoxes.
void ApplySettingRow(SettingsModel& model, const SettingRow& row) {
  for (const auto& [step, box] : kBoxes) ApplyStep(model.*box, row.*step);
}

// Returns false and leaves the model untouched when no row matches, for example for catalogue
// entries whose table is SettingTable::None.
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
