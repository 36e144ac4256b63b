#pragma once
// Setting table rows of waveform audio and Windows Media audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> WavWmaSettings();
