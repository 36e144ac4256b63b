#pragma once
// The output format list and what choosing a format does to the settings.

#include <functional>
#include <optional>
#include <string_view>

#include "profiles/FormatCatalogue.h"
#include "profiles/SettingsModel.h"

// The separator row of the format list, and the part of it that marks a row as one.
inline constexpr std::string_view kFormatSeparator =
    "              -----------------------------------------";
inline constexpr std::string_view kSeparatorMarker = "              ----";

// Drop-down row count after a format change when the user's setting can't be read.
inline constexpr int kDefaultFormatRows = 25;

// Clears ComboOutputFormat, adds the offered formats and the separator, shows them all
// when dropped down and selects the first.
void FillFormatList(SettingsModel& model);

// For the entry shown in ComboOutputFormat: sets OutputLabel to its extension and applies
// its setting table. Returns that entry, or nullptr (and changes nothing) without a match.
const CatalogueEntry* SelectFormat(SettingsModel& model);

enum class FormatChange {
  SeparatorRestored,  // the separator was picked; the previous format is selected again
  Applied,            // the settings follow the new format; OutputLabel is current
};

// The reaction to a new selection in ComboOutputFormat. `userRows` is the drop-down row
// count the user set, if it could be read. On Applied the caller writes OutputLabel into
// the file list's Output column.
FormatChange OutputFormatChanged(SettingsModel& model, std::optional<int> userRows);

// The task builder's output fillers, one per kind; each gets the list row of the task.
// An empty slot does nothing.
struct OutputFillers {
  std::function<void(int row)> generic;
  std::function<void(int row)> threeGP;
  std::function<void(int row)> apple;
  std::function<void(int row)> modern;
};

// Runs the filler of the entry shown in ComboOutputFormat with `row`. Returns the kind
// that ran; OutputFiller::None when no entry matches or the entry has no filler.
OutputFiller RunOutputFiller(const SettingsModel& model, int row, const OutputFillers& fillers);
