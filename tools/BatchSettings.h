#pragma once
// The batch form's options as the settings the window would hold: the format chosen by
// its catalogue caption or short name, its setting table applied, then each option
// selecting the matching item of its box, and the quality preset.

#include <string>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/settings/ConversionSettings.h"
#include "tasks/FormatAvailability.h"
#include "tools/BatchArguments.h"

// Returns the chosen format. Throws CliUsageError for a caption or short name that names
// no format with settings, or a value that matches no item of its box (the text lists the
// valid ones).
const CatalogueEntry& ApplyBatchSettings(const BatchOptions& options, ConversionSettings& settings);

// One line per format the batch form takes: its short name, a tab and its caption; where
// `availability` (by catalogue number) says the libraries cannot write it, a tab and why.
std::string FormatListText(const FormatAvailability* availability = nullptr);
