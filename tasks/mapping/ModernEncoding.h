#pragma once
// How today's formats encode: the encoder behind each codec text of their setting tables,
// the engine options it always gets, and what each row of the Video Quality box asks of
// it; and the options a format takes as a whole. Options are lines of name=value in the
// engine's vocabulary.

#include <string_view>

#include "profiles/tables/QualityPresets.h"
#include "profiles/tables/SettingRow.h"

struct ModernCodec {
  std::string_view text;     // the codec box's item ("H264", "Opus")
  std::string_view encoder;  // the encoder as the media libraries name it
  std::string_view options;  // given with every task; may be empty
  // The encoder option the Video Quality box sets, and its value by row (best first);
  // empty for audio codecs.
  std::string_view qualityOption;
  QualityRates quality;
  std::string_view tag;  // the codec tag the container gets; empty: the muxer's own
};

// The codec whose box text is `text`, or nullptr.
const ModernCodec* FindModernCodec(std::string_view text);

// The options of a format of today as a whole (its container's, and which of the
// source's streams it takes), by its setting table; empty for none.
std::string_view ModernFormatOptions(SettingTable table);
