#pragma once
// Bit rates the quality boxes stand for, per catalogue entry.

#include <array>
#include <string_view>

#include "profiles/catalogue/FormatCatalogue.h"

// Quality boxes' rows: 0 "Highest" to 4 "Lowest".
inline constexpr int kQualityLevels = 5;
using QualityRates = std::array<std::string_view, kQualityLevels>;

struct QualityPreset {
  std::string_view caption;  // matched against ComboOutputFormat's text
  std::string_view extension;
  QualityRates videoKbps;  // "0" for audio formats: matches no item
  QualityRates audio;      // Kbps, or bits per second for the AMR rows
  int number;
};

// One row per catalogue entry, in catalogue order.
const std::array<QualityPreset, kCatalogueSize>& QualityPresets();

// The first row whose caption equals `caption`, or nullptr.
const QualityPreset* FindQualityPreset(std::string_view caption);
