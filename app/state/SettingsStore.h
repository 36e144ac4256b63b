#pragma once
// The choices kept from one run to the next, in the user's settings of
// QSettings("Quenlo", "Flarovex"): the output folder, the output format, the overwrite
// option, the format list's drop-down rows, the letterbox and the two qualities; then the
// option to save next to the source, the files converted at once, whether outputs keep
// their source's dates and tags, the formats chosen last, and the window's size and place. Integers
// and the booleans are stored as integers.

#include <QByteArray>

#include "profiles/settings/ConversionSettings.h"

// The options dialog's range for the format list's drop-down rows.
inline constexpr int kMinDropDownItems = 26;
inline constexpr int kMaxDropDownItems = 47;

// Reads the values in their stored order into `settings` and `dropDownItems`. A value
// that is missing or not an integer ends the reading there: what was read stays, and
// SaveSettings writes the current state, so a first run writes the defaults. A value out
// of its range (a row a box does not have, a row count outside the options dialog's
// range) leaves the default, as a missing one does. The default output folder is the
// user's videos folder (XDG), and so is the output folder when none is kept. The values after the
// audio quality are read each on its own, with their defaults when missing or out of range.
void LoadSettings(ConversionSettings& settings, int& dropDownItems);

// Writes every value from `settings` and `dropDownItems`; a box without a selection is
// written as a fresh window has it. Failures are ignored.
void SaveSettings(const ConversionSettings& settings, int dropDownItems);

// The window's size and place as QWidget::saveGeometry gave them; empty before the first.
QByteArray LoadWindowGeometry();
void SaveWindowGeometry(const QByteArray& geometry);
