/*
 * Builds one QualityPreset per catalogue entry at compile time. Captions, extensions and numbers
 * come from kCatalogue. The five video and audio rates come from kGroups, which give one set of
 * rates to a run of entries and optionally to one more entry. BuildPresets fills the array in that
 * order, then overrides the AMR entry's caption, and a static_assert rejects any entry left
 * without rates. QualityPresets hands out the whole array, and FindQualityPreset looks up a row by
 * caption.
 */
#include "profiles/tables/QualityPresets.h"

namespace {

// Entries first to last, and one more (`also`, -1 for none), share their rates.
struct PresetGroup {
  int first;
  int last;
  // Index of a single extra entry outside first..last that gets the same rates. For example, group
  // 37 also covers entry 39, which lies past group 38.
  int also;
  QualityRates videoKbps;
  QualityRates audio;
};

// Audio-only entries get "0" rather than empty strings, which lets them pass the static_assert
// below.
constexpr QualityRates kNoVideo{"0", "0", "0", "0", "0"};

// Ranges are inclusive. BuildPresets writes the groups in array order, so for any entry that two
// groups cover, the later group's rates win.
constexpr PresetGroup kGroups[] = {
    {0, 2, -1, {"512", "256", "128", "96", "64"}, {"12200", "7950", "7400", "6700", "4750"}},
    {3, 3, -1, {"1200", "800", "512", "256", "128"}, {"320", "192", "128", "96", "64"}},
    {4, 6, -1, {"2500", "1500", "1200", "800", "512"}, {"256", "192", "128", "96", "64"}},
    {7, 7, -1, {"1500", "1200", "800", "512", "256"}, {"256", "128", "64", "48", "32"}},
    {8, 9, -1, {"2500", "2000", "1500", "1200", "800"}, {"256", "128", "64", "48", "32"}},
    {10, 12, -1, {"2500", "1500", "1200", "800", "512"}, {"256", "128", "64", "48", "32"}},
    {13, 21, -1, {"2500", "1500", "1200", "800", "512"}, {"256", "192", "128", "80", "64"}},
    {22, 25, 73, {"2500", "1500", "1200", "512", "256"}, {"320", "192", "128", "64", "48"}},
    {26, 26, -1, {"2500", "2000", "1200", "768", "512"}, {"256", "192", "128", "80", "64"}},
    {27, 27, 71, {"2500", "1500", "1200", "768", "512"}, {"256", "192", "128", "80", "64"}},
    {28, 29, 74, {"2000", "1600", "1200", "1000", "768"}, {"224", "192", "128", "80", "64"}},
    {30, 30, -1, {"1200", "512", "384", "256", "128"}, {"160", "128", "96", "64", "48"}},
    {31, 31, 72, {"2500", "2000", "1500", "1200", "768"}, {"256", "192", "128", "80", "48"}},
    {32, 32, -1, {"800", "400", "200", "128", "100"}, {"160", "128", "96", "64", "48"}},
    {33, 33, -1, {"1200", "512", "368", "200", "120"}, {"160", "128", "96", "64", "48"}},
    {34, 34, -1, {"1150", "1150", "1150", "1150", "1150"}, {"320", "224", "192", "128", "48"}},
    {35, 35, -1, {"2040", "2040", "2040", "2040", "2040"}, {"320", "224", "192", "128", "48"}},
    {36, 36, -1, {"6000", "6000", "6000", "6000", "6000"}, {"320", "224", "192", "128", "48"}},
    {37, 37, 39, kNoVideo, {"256", "192", "128", "96", "48"}},
    {38, 38, -1, {"2000", "1500", "1200", "768", "512"}, {"320", "192", "128", "64", "32"}},
    {40, 41, 44, kNoVideo, {"256", "192", "128", "80", "64"}},
    {42, 42, -1, kNoVideo, {"256", "192", "160", "80", "64"}},
    {43, 43, -1, kNoVideo, {"192", "160", "128", "64", "48"}},
    {45, 45, -1, kNoVideo, {"256", "192", "128", "64", "48"}},
    {46, 48, -1, kNoVideo, {"224", "192", "128", "80", "64"}},
    {49, 49, -1, {"2000", "1500", "768", "512", "256"}, {"256", "192", "128", "80", "64"}},
    {50, 50, -1, {"2000", "1500", "1200", "768", "256"}, {"256", "192", "128", "80", "48"}},
    {51, 52, -1, {"2000", "1500", "1200", "768", "512"}, {"256", "192", "128", "80", "64"}},
    {53, 57, -1, {"768", "512", "384", "216", "128"}, {"160", "128", "96", "64", "48"}},
    {58, 62, -1, {"3000", "2500", "2000", "1500", "1200"}, {"256", "192", "128", "80", "64"}},
    {63, 66, -1, {"2500", "2000", "1500", "1200", "800"}, {"320", "192", "128", "64", "32"}},
    {67, 67, -1, {"512", "300", "256", "128", "80"}, {"112", "96", "80", "64", "40"}},
    {68, 68, 70, {"512", "300", "200", "120", "80"}, {"256", "192", "80", "64", "48"}},
    {69, 69, -1, {"512", "256", "120", "80", "40"}, {"12200", "7950", "7400", "6700", "4750"}},
    // Today's formats: the Video Quality box sets the encoder's quality, not a bit rate.
    {75, 76, 79, kNoVideo, {"256", "192", "160", "128", "96"}},  // AAC
    {77, 78, 81, kNoVideo, {"192", "160", "128", "96", "64"}},   // Opus
    {80, 80, 82, kNoVideo, {"0", "0", "0", "0", "0"}},           // PCM and FLAC: lossless
};

// The AMR entry's preset caption lacks the extension part, so that entry never
// matches a preset.
constexpr int kAmrEntry = 70;
constexpr std::string_view kAmrPresetCaption = "BlackBerry AMR Audio";

constexpr std::array<QualityPreset, kCatalogueSize> BuildPresets() {
  std::array<QualityPreset, kCatalogueSize> presets{};
  for (const CatalogueEntry& entry : kCatalogue) {
    // Indexed by the entry's own number, not its position in kCatalogue, so each row's slot is
    // fixed by that number.
    presets[entry.number].caption = entry.caption;
    presets[entry.number].extension = entry.extension;
    presets[entry.number].number = entry.number;
  }
  for (const PresetGroup& group : kGroups) {
    for (int n = group.first; n <= group.last; ++n) {
      presets[n].videoKbps = group.videoKbps;
      presets[n].audio = group.audio;
    }
    if (group.also >= 0) {
      presets[group.also].videoKbps = group.videoKbps;
      presets[group.also].audio = group.audio;
    }
  }
  // Runs after the catalogue loop so that it overwrites the caption copied from kCatalogue; moving
  // it earlier would lose the override.
  presets[kAmrEntry].caption = kAmrPresetCaption;
  return presets;
}

constexpr std::array<QualityPreset, kCatalogueSize> kPresets = BuildPresets();

// Every QualityPreset starts value-initialized with empty strings. An entry that no group's range
// or also field reaches therefore still has empty rates, and this check fails at compile time.
constexpr bool EveryEntryHasRates() {
  for (const QualityPreset& preset : kPresets) {
    for (int level = 0; level < kQualityLevels; ++level) {
      if (preset.videoKbps[level].empty() || preset.audio[level].empty()) return false;
    }
  }
  return true;
}
static_assert(EveryEntryHasRates(), "every catalogue entry needs a quality preset");

}  // namespace

const std::array<QualityPreset, kCatalogueSize>& QualityPresets() { return kPresets; }

// A linear scan over all entries. The returned pointer aims into the static kPresets array and
// stays valid for the whole run. Entry 70 answers only to kAmrPresetCaption.
const QualityPreset* FindQualityPreset(std::string_view caption) {
  for (const QualityPreset& preset : kPresets) {
    if (preset.caption == caption) return &preset;
  }
  return nullptr;
}
