#pragma once
// The audio-only formats: their video boxes are disabled while they are chosen, and
// their outputs carry no video.

#include <string_view>

#include "profiles/settings/SettingsModel.h"

bool IsAudioOnlyCaption(std::string_view caption);

// Disables ComboVideoQuality, ComboVideoSize and ComboVideoFramerate while the chosen
// format is audio-only and enables them otherwise. Run after every format change and
// whenever the window re-enables its controls, since that turns the three boxes on.
void ApplyAudioOnlyControls(SettingsModel& model);
