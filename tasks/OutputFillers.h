#pragma once
// The output fillers: the codec, rate and size fields of a task's output record, read
// from the settings boxes by the filler of the format shown in ComboOutputFormat.

#include "component/TaskOptions.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/settings/SettingsModel.h"

// Runs the filler of the chosen format; returns the kind that ran (None: the format has
// none, and `options` is untouched). Throws ConversionError for a box whose text does not
// read as the number it stands for.
OutputFiller FillOutputOptions(const SettingsModel& model, TOutputOptions& options);
