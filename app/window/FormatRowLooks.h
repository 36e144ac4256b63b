#pragma once
// How the output format list shows its rows: the separator and the group headings cannot
// be chosen, and a format the media libraries cannot make is disabled and says why.

#include <array>
#include <string>

#include "app/window/ComboViews.h"
#include "tasks/FormatAvailability.h"

using CatalogueAvailability = std::array<FormatAvailability, kCatalogueSize>;

RowLook FormatRowLook(const std::string& row, const CatalogueAvailability& availability);
