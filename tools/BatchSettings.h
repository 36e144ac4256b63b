#pragma once
// The batch form's options as the settings the window would hold: the format chosen by
// its catalogue caption, its setting table and quality preset applied, then each option
// selecting the matching item of its box.

#include <string>

#include "profiles/ConversionSettings.h"
#include "tools/BatchArguments.h"

// Throws CliUsageError for a caption that names no format with settings, or a value that
// matches no item of its box (the text lists the valid ones).
void ApplyBatchSettings(const BatchOptions& options, ConversionSettings& settings);

// One line per format the batch form takes: its caption, a tab and its extension.
std::string FormatListText();
