/*
 * Turns a format list row into its look. Separators and headings are disabled. A format row that
 * is found in the catalogue but marked unavailable is disabled, with the reason as its tip. Any
 * other row, including one FindEntry does not know, keeps the default enabled look.
 */
#include "app/window/FormatRowLooks.h"

#include "profiles/catalogue/FormatList.h"

RowLook FormatRowLook(const std::string& row, const CatalogueAvailability& availability) {
  switch (KindOfRow(row)) {
    case FormatRow::Separator:
      return {.enabled = false, .heading = false, .toolTip = {}};
    case FormatRow::Heading:
      return {.enabled = false, .heading = true, .toolTip = {}};
    case FormatRow::Format:
      break;
  }
  const CatalogueEntry* entry = FindEntry(row);
  if (entry == nullptr || availability[entry->number].available) return {};
  return {.enabled = false, .heading = false, .toolTip = availability[entry->number].reason};
}
