#pragma once
// Quality boxes preset the bit-rate boxes.

#include "profiles/settings/SettingsModel.h"

// Selects, in ComboVideoBitrate and ComboAudioBitrate, the rates the chosen format's
// preset gives for the selected rows of ComboVideoQuality and ComboAudioQuality. A rate
// the box does not list leaves its selection alone; so does a quality box with no
// selection. Run when either quality box changes and once when the window is first shown.
void ApplyQualityPreset(SettingsModel& model);
