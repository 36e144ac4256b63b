#include "app/state/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "profiles/catalogue/FormatList.h"
#include "tasks/FilesAtOnce.h"

namespace {

constexpr const char* kOrganization = "Quenlo";
constexpr const char* kApplication = "Flarovex";
constexpr const char* kOutputFolder = "Output Folder";
// Kept apart from the values above, which are read in order up to the first missing one:
// a store from before these were kept reads its values as ever.
constexpr const char* kSaveNextToSource = "SaveNextToSource";
constexpr const char* kWindowGeometry = "WindowGeometry";
constexpr const char* kFilesAtOnce = "FilesAtOnce";
constexpr const char* kKeepDatesAndTags = "KeepDatesAndTags";
constexpr const char* kKeepStoppedPart = "KeepStoppedPart";
// The formats chosen last, by short name, the latest first.
constexpr const char* kRecentFormats = "RecentFormats";

// A row the box does not have (hand-edited, or kept by another version) leaves the box
// as it starts.
void SelectStoredRow(ComboBox& box, int row) {
  if (row >= 0 && row < box.Count()) box.SelectRow(row);
}

// Likewise a format no version keeps: never an empty box, with which every conversion
// would fail.
void SelectKeptFormat(ComboBox& formats, int stored) {
  const int fresh = formats.SelectedRow();
  SelectStoredFormat(formats, stored);
  if (formats.SelectedRow() < 0) formats.SelectRow(fresh);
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
     [](ConversionSettings& s, int&, int v) { SelectKeptFormat(s.model.ComboOutputFormat, v); },
     [](const ConversionSettings& s, int) { return StoredFormatIndex(s.model.ComboOutputFormat); }},
    {"Overwrite", [](ConversionSettings& s, int&, int v) { s.OverwriteExisting = v != 0; },
     [](const ConversionSettings& s, int) { return s.OverwriteExisting ? 1 : 0; }},
    {"DropDownItems",
     [](ConversionSettings&, int& rows, int v) {
       if (v >= kMinDropDownItems && v <= kMaxDropDownItems) rows = v;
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

// Booleans kept as 1 or 0; anything else reads as the default.
bool ReadBoolean(const QSettings& store, const char* name, bool missing) {
  const std::optional<int> value = ReadInteger(store, name);
  return value == 1 || value == 0 ? *value == 1 : missing;
}

// Short names that name no format (another version's, or edited by hand) are passed over.
std::vector<int> ReadRecentFormats(const QSettings& store) {
  std::vector<int> recent;
  for (const QString& name : store.value(kRecentFormats).toStringList()) {
    const CatalogueEntry* entry = FindEntryByShortName(name.toStdString());
    if (entry != nullptr &&
        std::find(recent.begin(), recent.end(), entry->number) == recent.end() &&
        recent.size() < static_cast<size_t>(kRecentFormatCount))
      recent.push_back(entry->number);
  }
  return recent;
}

QStringList RecentFormatNames(const std::vector<int>& recent) {
  QStringList names;
  for (int number : recent) {
    if (number >= 0 && number < kCatalogueSize)
      names.append(QString::fromUtf8(kCatalogue[number].shortName.data(),
                                     static_cast<qsizetype>(kCatalogue[number].shortName.size())));
  }
  return names;
}

void Save(QSettings& store, const ConversionSettings& settings, int dropDownItems) {
  // A box without a selection is kept as a fresh window has it, never as no row.
  ConversionSettings fresh;
  FillFormatList(fresh.model);
  store.setValue(kOutputFolder, QString::fromStdString(settings.OutputFolder));
  for (const IntegerValue& value : kIntegerValues) {
    const int current = value.current(settings, dropDownItems);
    store.setValue(value.name,
                   current >= 0 ? current : std::max(value.current(fresh, kMinDropDownItems), 0));
  }
  store.setValue(kSaveNextToSource, settings.SaveNextToSource ? 1 : 0);
  store.setValue(kFilesAtOnce, settings.FilesAtOnce);
  store.setValue(kKeepDatesAndTags, settings.KeepDatesAndTags ? 1 : 0);
  store.setValue(kKeepStoppedPart, settings.KeepStoppedPart ? 1 : 0);
  store.setValue(kRecentFormats, RecentFormatNames(settings.model.RecentFormats));
  store.sync();
}

}  // namespace

void LoadSettings(ConversionSettings& settings, int& dropDownItems) {
  QSettings store(kOrganization, kApplication);
  // A first run starts with the user's videos folder.
  settings.DefaultOutputFolder =
      QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString();
  settings.OutputFolder = store.contains(kOutputFolder)
                              ? store.value(kOutputFolder).toString().toStdString()
                              : settings.DefaultOutputFolder;
  settings.SaveNextToSource = ReadInteger(store, kSaveNextToSource).value_or(0) != 0;
  const ConversionSettings fresh;
  const std::optional<int> filesAtOnce = ReadInteger(store, kFilesAtOnce);
  settings.FilesAtOnce = filesAtOnce && *filesAtOnce >= 0 && *filesAtOnce <= kMaxFilesAtOnce
                             ? *filesAtOnce
                             : fresh.FilesAtOnce;
  settings.KeepDatesAndTags = ReadBoolean(store, kKeepDatesAndTags, fresh.KeepDatesAndTags);
  settings.KeepStoppedPart = ReadBoolean(store, kKeepStoppedPart, fresh.KeepStoppedPart);
  // Before the format: they come before its row in the list.
  settings.model.RecentFormats = ReadRecentFormats(store);
  ShowRecentFormats(settings.model);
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

QByteArray LoadWindowGeometry() {
  return QSettings(kOrganization, kApplication).value(kWindowGeometry).toByteArray();
}

void SaveWindowGeometry(const QByteArray& geometry) {
  QSettings store(kOrganization, kApplication);
  store.setValue(kWindowGeometry, geometry);
  store.sync();
}
