/*
 * Keeps the conversion settings and the window geometry in QSettings under a fixed organization
 * and application. The output folder is read first, then kIntegerValues in table order, each
 * through its apply function. Save writes the folder, every table value through its current
 * function and the separate flag, then syncs. A missing table value stops the load and rewrites
 * the whole store from what has been read so far.
 */
#include "app/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <optional>

#include "profiles/FormatList.h"

namespace {

constexpr const char* kOrganization = "Quenlo";
constexpr const char* kApplication = "Flarovex";
constexpr const char* kOutputFolder = "Output Folder";
// Kept apart from the values above, which are read in order up to the first missing one:
// a store from before these were kept reads its values as ever.
constexpr const char* kSaveNextToSource = "SaveNextToSource";
constexpr const char* kWindowGeometry = "WindowGeometry";

// Negative rows leave the box's selection as it is.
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
    // Not always the row: see StoredFormatIndex.
    {"ComboOutputFormat",
     [](ConversionSettings& s, int&, int v) { SelectStoredFormat(s.model.ComboOutputFormat, v); },
     [](const ConversionSettings& s, int) { return StoredFormatIndex(s.model.ComboOutputFormat); }},
    {"Overwrite", [](ConversionSettings& s, int&, int v) { s.OverwriteExisting = v != 0; },
     [](const ConversionSettings& s, int) { return s.OverwriteExisting ? 1 : 0; }},
    {"DropDownItems",
     [](ConversionSettings&, int& rows, int v) {
       // Worked case: a stored 60 becomes 47 and 10 becomes 26; a negative value keeps the current
       // count.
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
  // Only an int or a text of digits counts, since a store may give a number back as text: "12"
  // gives 12, while "12px" or a double gives none.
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
  store.setValue(kSaveNextToSource, settings.SaveNextToSource ? 1 : 0);
  store.sync();
}

}  // namespace

void LoadSettings(ConversionSettings& settings, int& dropDownItems) {
  QSettings store(kOrganization, kApplication);
  // A first run starts with the user's videos folder.
  settings.OutputFolder =
      store.contains(kOutputFolder)
          ? store.value(kOutputFolder).toString().toStdString()
          : QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString();
  // Read before the table loop, so an early return cannot skip it; a missing value means off.
  settings.SaveNextToSource = ReadInteger(store, kSaveNextToSource).value_or(0) != 0;
  for (const IntegerValue& value : kIntegerValues) {
    const std::optional<int> number = ReadInteger(store, value.name);
    if (!number) {
      // Writes every value from the current state, so the next run finds them all.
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

QByteArray LoadWindowGeometry() {
  // An empty array when no geometry was saved.
  return QSettings(kOrganization, kApplication).value(kWindowGeometry).toByteArray();
}

void SaveWindowGeometry(const QByteArray& geometry) {
  QSettings store(kOrganization, kApplication);
  store.setValue(kWindowGeometry, geometry);
  store.sync();
}
