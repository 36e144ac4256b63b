/*
 * Checks the catalogue's numbering at compile time and finds entries by caption.
 */
#include "profiles/FormatCatalogue.h"

namespace {

// Runs at compile time. Inserting an entry without renumbering the ones after it stops the build.
constexpr bool NumbersArePositions() {
  for (int i = 0; i < kCatalogueSize; ++i) {
    if (kCatalogue[i].number != i) return false;
  }
  return true;
}
static_assert(NumbersArePositions(), "a catalogue entry's number must be its position");

}  // namespace

// Linear search, so a caption repeated later could never be found.
const CatalogueEntry* FindEntry(std::string_view caption) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.caption == caption) return &entry;
  }
  return nullptr;
}
