#pragma once
// The container's tags in the fixed fields of TFormatInfo.

#include "media/ProbeRecords.h"
#include "media/UtilLibrary.h"

// Fills the text blocks, Year, Track and Timestamp of `info` from `tags` (may be null).
// Texts are cut to their block at a character boundary; absent tags give zero.
void FillFormatTags(const AVDictionary* tags, TFormatInfo& info);
