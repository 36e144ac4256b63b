#pragma once
// Setting table rows of Ogg Vorbis audio.

#include <span>

#include "SettingRow.h"

std::span<const SettingRow> OggSettings();
