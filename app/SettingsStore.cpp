#include "app/SettingsStore.h"

#include <QSettings>
#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr const char* kOrganization = "Quenlo";
constexpr const char* kApplication = "Flarovex";
constexpr const char* kOutputFolder = "Output Folder";

void SelectStoredRow(ComboBox& box, int row) {
  if (row >= 0) box.SelectRow(row);
}

// The integer values after the output folder, in the order they are read and written.
struct IntegerValue {
  const char* name;
  void (*apply)(ConversionSettings& settings, int& dropDownItems, int value);
  int (*current)(const ConversionSettings& settings, int dropDownItems);
};

constexpr std::array<IntegerValue, 6> kIntegerValues{{
    {"ComboOutputFormat",
     [](ConversionSettings& s, int&, int v) { SelectStoredRow(s.model.ComboOutputFormat, v); },
     [](const ConversionSettings& s, int) { return s.model.ComboOutputFormat.SelectedRow(); }},
    {"Overwrite", [](ConversionSettings& s, int&, int v) { s.OverwriteExisting = v != 0; },
     [](const ConversionSettings& s, int) { return s.OverwriteExisting ? 1 : 0; }},
    {"DropDownItems",
     [](ConversionSettings&, int& rows, int v) {
       if (v >= 0) rows = std::clamp(v, kMinDropDownItems, kMaxDropDownItems);
     },
     [](const ConversionSettings&, int rows) { return rows; }},
    {"LetterBox",
     [](ConversionSettings& s, int&, int v) { SelectStoredRow(s.model.ComboLetterBox, v); },
     [](const ConversionSettings& s, int) { return s.model.ComboLetterBox.SelectedRow(); }},
    {"VideoQuality",
     [](ConversionSettings& s, int&, int v) { SelectStoredRow(s.model.ComboVideoQuality, v); },
     [](const ConversionSettings& s, int) { return s.model.ComboVideoQuality.SelectedRow(); }},
    {"AudioQuality",
     [](ConversionSettings& s, int&, int v) { SelectStoredRow(s.model.ComboAudioQuality, v); },
     [](const ConversionSettings& s, int) { return s.model.ComboAudioQuality.SelectedRow(); }},
}};

// The stored integer; none when the value is missing or holds anything else.
std::optional<int> ReadInteger(const QSettings& store, const char* name) {
  const QVariant value = store.value(name);
  bool ok = false;
  int number = 0;
  if (value.typeId() == QMetaType::Int) {
    number = value.toInt(&ok);
  } else if (value.typeId() == QMetaType::QString) {
    number = value.toString().toInt(&ok);
  }
  return ok ? std::optional<int>(number) : std::nullopt;
}

void Save(QSettings& store, const ConversionSettings& settings, int dropDownItems) {
  store.setValue(kOutputFolder, QString::fromStdString(settings.OutputFolder));
  for (const IntegerValue& value : kIntegerValues)
    store.setValue(value.name, value.current(settings, dropDownItems));
  store.sync();
}

}  // namespace

void LoadSettings(ConversionSettings& settings, int& dropDownItems) {
  QSettings store(kOrganization, kApplication);
  settings.OutputFolder = store.value(kOutputFolder).toString().toStdString();
  for (const IntegerValue& value : kIntegerValues) {
    const std::optional<int> number = ReadInteger(store, value.name);
    if (!number) {
      Save(store, settings, dropDownItems);
      return;
    }
    value.apply(settings, dropDownItems, *number);
  }
}

void SaveSettings(const ConversionSettings& settings, int dropDownItems) {
  QSettings store(kOrganization, kApplication);
  Save(store, settings, dropDownItems);
}
