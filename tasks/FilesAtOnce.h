#pragma once
// How many files a run converts at once. An encoder with threads of its own (x264, x265,
// libvpx, SVT-AV1) or frame threads keeps every core busy by itself: its files go one at
// a time. Any other format's files (sound, FLV, 3GP, ...) use a core or less each, so as
// many go at once as there are cores.

#include "profiles/settings/ConversionSettings.h"

// The choices of "Files converted at once": 0 stands for "Automatic".
inline constexpr int kAutomaticFilesAtOnce = 0;
inline constexpr int kMaxFilesAtOnce = 16;

// True when the chosen format's video encoder uses every core by itself. Only once the
// media libraries are loaded.
bool EncoderFillsTheCores(const SettingsModel& model);

// The files to convert at once for `settings`: its FilesAtOnce, or for "Automatic" one
// when EncoderFillsTheCores, else the machine's cores.
int FilesAtOnce(const ConversionSettings& settings);
