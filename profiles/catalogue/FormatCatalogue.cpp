#include "profiles/catalogue/FormatCatalogue.h"

namespace {

constexpr bool NumbersArePositions() {
  for (int i = 0; i < kCatalogueSize; ++i) {
    if (kCatalogue[i].number != i) return false;
  }
  return true;
}
static_assert(NumbersArePositions(), "a catalogue entry's number must be its position");

// Formats a user can choose have a short name of their own; reserved rows have none.
constexpr bool ShortNamesAreUnique() {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.shortName.empty() != !HasSettingTable(entry)) return false;
    if ((entry.group == FormatGroup::Reserved) == HasSettingTable(entry)) return false;
    for (const CatalogueEntry& other : kCatalogue) {
      if (&other != &entry && !entry.shortName.empty() && other.shortName == entry.shortName)
        return false;
    }
  }
  return true;
}
static_assert(ShortNamesAreUnique(), "every format needs a short name no other entry has");

// Each row of the original list but its separator holds one format.
constexpr bool OriginalRowsAreWhole() {
  for (int row = 0; row < kOriginalFormatRows; ++row) {
    int formats = 0;
    for (const CatalogueEntry& entry : kCatalogue) formats += entry.originalRow == row;
    if (formats != (row == kSeparatorRow ? 0 : 1)) return false;
  }
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.originalRow >= kOriginalFormatRows) return false;
  }
  return true;
}
static_assert(OriginalRowsAreWhole(), "the original list's rows are its formats and separator");

// A sound-only format needs no video encoder; every other needs one, and every format a
// sound encoder.
constexpr bool NeedsFitPictures() {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (!HasSettingTable(entry)) continue;
    if (entry.AudioOnly() != entry.video.encoder.empty() && entry.table != SettingTable::Asf &&
        entry.table != SettingTable::BlackBerryAmr)
      return false;
    if (entry.audio.encoder.empty()) return false;
  }
  return true;
}
static_assert(NeedsFitPictures(), "a format's encoders must fit whether it writes pictures");

}  // namespace

const CatalogueEntry* FindEntry(std::string_view caption) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.caption == caption) return &entry;
  }
  return nullptr;
}

const CatalogueEntry* FindEntryByShortName(std::string_view name) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (HasSettingTable(entry) && entry.shortName == name) return &entry;
  }
  return nullptr;
}
