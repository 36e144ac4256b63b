#pragma once
// The output format list and what choosing a format does to the settings.

#include <functional>
#include <optional>
#include <string_view>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/settings/SettingsModel.h"

// The separator row of the format list, and the part of it that marks a row as one.
inline constexpr std::string_view kFormatSeparator =
    "              -----------------------------------------";
inline constexpr std::string_view kSeparatorMarker = "              ----";

// Drop-down row count after a format change when the user's setting can't be read.
inline constexpr int kDefaultFormatRows = 25;

// The format a first start offers: today's common one.
inline constexpr std::string_view kFirstStartFormat = "MP4 - H.264 Video (*.mp4)";

// The heading over the formats chosen last, at the top of the list, and how many it holds.
inline constexpr std::string_view kRecentHeading = "Recently Used";
inline constexpr int kRecentFormatCount = 5;

// Clears ComboOutputFormat and fills it: the formats chosen last (RecentFormats) under
// their heading, the original rows, then every other format with a setting table under
// its group's heading (the remaining video formats, device profiles, audio formats,
// today's formats). Shows every row when dropped down and selects kFirstStartFormat; the
// original list's first row is where a row that cannot be chosen returns to.
void FillFormatList(SettingsModel& model);

// Notes `entry` as the format of the latest run in RecentFormats: first, once, and of at most
// kRecentFormatCount.
void NoteRecentFormat(SettingsModel& model, const CatalogueEntry& entry);
// The list's items again, with RecentFormats at its top; the format shown stays shown
// (in the recent group when it is one of them), the drop-down rows stay.
void ShowRecentFormats(SettingsModel& model);

enum class FormatRow {
  Format,     // a row that names a format (or any other text)
  Separator,  // the original list's separator
  Heading,    // the heading over a group, or over the formats chosen last
};

// What a row of the format list is; the separator and the headings cannot be chosen.
FormatRow KindOfRow(std::string_view text);

// The chosen format as it is kept between runs. A format of the original list is kept as
// its row number there, which older versions stored and read. A format after them is kept as
// kStoredCatalogueBase plus its catalogue number, which never moves, so that formats
// added to a group later shift no kept choice; older versions read it as a row past
// their list and select nothing. No selection is kept as -1.
inline constexpr int kStoredCatalogueBase = 1000;
int StoredFormatIndex(const ComboBox& formats);
// Selects the format `stored` keeps. Nothing is selected for a value no version keeps
// (a row past the original list, a number past the catalogue, a format not listed);
// a negative value changes nothing.
void SelectStoredFormat(ComboBox& formats, int stored);

// The entry shown in ComboOutputFormat, or nullptr for a row that names none.
const CatalogueEntry* ChosenEntry(const SettingsModel& model);

// For the entry shown in ComboOutputFormat: sets OutputLabel to its extension and applies
// its setting table. Returns that entry, or nullptr (and changes nothing) without a match.
const CatalogueEntry* SelectFormat(SettingsModel& model);

enum class FormatChange {
  // A row that cannot be chosen was picked (the separator, a heading, a format the media
  // libraries cannot make); the previous format is selected again, nothing else changes.
  Restored,
  Applied,  // the settings follow the new format; OutputLabel is current
};

// Whether the media libraries can make a format; every format when empty.
using FormatCheck = std::function<bool(const CatalogueEntry&)>;

// The reaction to a new selection in ComboOutputFormat. `userRows` is the drop-down row
// count the user set, if it could be read. On Applied the caller writes OutputLabel into
// the file list's Output column.
FormatChange OutputFormatChanged(SettingsModel& model, std::optional<int> userRows,
                                 const FormatCheck& canMake = {});

// Turns the video boxes off for a sound-only format, on for any other.
void ApplyAudioOnlyControls(SettingsModel& model);
