#pragma once
// The window's combo boxes as views of the settings model: one QComboBox per box of the
// model, named after it. The model is the truth: a user's choice goes into the model, and
// Show() brings every widget back in line with it after the core has changed it.

#include <QObject>
#include <array>
#include <functional>
#include <string>

#include "profiles/settings/SettingsModel.h"

class QComboBox;
class QWidget;

using ModelBox = ComboBox SettingsModel::*;

struct ComboBinding {
  const char* name;  // the widget's object name
  ModelBox box;
  bool shown;  // on the window; the others are set by the options dialog and the tables
};

inline constexpr std::array<ComboBinding, 13> kComboBindings{{
    {"ComboOutputFormat", &SettingsModel::ComboOutputFormat, true},
    {"ComboVideoQuality", &SettingsModel::ComboVideoQuality, true},
    {"ComboVideoSize", &SettingsModel::ComboVideoSize, true},
    {"ComboVideoFramerate", &SettingsModel::ComboVideoFramerate, true},
    {"ComboAudioQuality", &SettingsModel::ComboAudioQuality, true},
    {"ComboAudioChannels", &SettingsModel::ComboAudioChannels, true},
    {"ComboVideoBitrate", &SettingsModel::ComboVideoBitrate, false},
    {"ComboAudioBitrate", &SettingsModel::ComboAudioBitrate, false},
    {"ComboSamplingRate", &SettingsModel::ComboSamplingRate, false},
    {"ComboVideoCodec", &SettingsModel::ComboVideoCodec, false},
    {"ComboAudioCodec", &SettingsModel::ComboAudioCodec, false},
    {"ComboAspectRatio", &SettingsModel::ComboAspectRatio, false},
    {"ComboLetterBox", &SettingsModel::ComboLetterBox, false},
}};

// How a row of a box is shown beyond its text.
struct RowLook {
  bool enabled = true;   // a disabled row cannot be chosen
  bool heading = false;  // the title of the rows below it
  std::string toolTip;
};
using RowLooks = std::function<RowLook(const std::string& item)>;

class ComboViews : public QObject {
  Q_OBJECT
 public:
  // `chosen` runs after a user's choice has been put into the model. `model` must
  // outlive the views; the widgets are children of `parent`.
  ComboViews(SettingsModel& model, QWidget* parent, std::function<void(ModelBox)> chosen);

  QComboBox* View(ModelBox box) const;
  // Items, selection, drop-down rows and enabled state from the model; with
  // `controlsEnabled` false every box is disabled.
  void Show(bool controlsEnabled);
  // Shows the rows of `box` as `looks` says, now and whenever its items are replaced.
  void SetRowLooks(ModelBox box, RowLooks looks);

 private:
  void ApplyRowLooks(size_t binding);

  SettingsModel& model_;
  std::array<QComboBox*, kComboBindings.size()> views_{};
  std::array<RowLooks, kComboBindings.size()> looks_{};
  std::function<void(ModelBox)> chosen_;
};
