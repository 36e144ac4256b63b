#pragma once
// The choices kept from one run to the next, in the user's settings of
// QSettings("Quenlo", "Flarovex"): the output folder, the output format, the overwrite
// option, the format list's drop-down rows, the letterbox and the two qualities.
// Integers and the boolean are stored as integers.

#include "profiles/ConversionSettings.h"

// The options dialog's range for the format list's drop-down rows.
inline constexpr int kMinDropDownItems = 26;
inline constexpr int kMaxDropDownItems = 47;

// Reads the values in their stored order into `settings` and `dropDownItems`. A value
// that is missing or not an integer ends the reading there: what was read stays, and
// SaveSettings writes the current state, so a first run writes the defaults. Negative
// indexes are ignored; an index past a box's items leaves it without a selection.
void LoadSettings(ConversionSettings& settings, int& dropDownItems);

// Writes every value from `settings` and `dropDownItems`; failures are ignored.
void SaveSettings(const ConversionSettings& settings, int dropDownItems);
