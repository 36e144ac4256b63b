#pragma once
// The output fillers: the codec, rate and size fields of a task's output record, read
// from the settings boxes by the filler of the chosen format's kind.

#include "component/TaskOptions.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/settings/SettingsModel.h"

// Runs the filler of `format` (the format shown in ComboOutputFormat); returns the kind
// that ran (None: no format, or one without a filler, and `options` is untouched).
// Throws ConversionError for a box whose text does not read as the number it stands for.
OutputFiller FillOutputOptions(const CatalogueEntry* format, const SettingsModel& model,
                               TOutputOptions& options);
// The same for the format shown in ComboOutputFormat, looked up by its caption.
OutputFiller FillOutputOptions(const SettingsModel& model, TOutputOptions& options);
