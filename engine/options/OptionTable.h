#pragma once
// The engine's vocabulary: the rows (OptionRow, declared in engine/Engine.h for the
// front ends) with what only the engine reads of them: legacy names and ranges.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Engine.h"

// Where a name of the older vocabulary lives in this generation of the libraries.
struct LegacyName {
  enum class Home {
    VideoCodec,    // the video default context only
    VideoEncoder,  // a private option of the video encoder
    Muxer,         // a private option of the muxer
  };
  Home home;
  const char* name;       // the libraries' name
  const char* onlyValue;  // only this value is translated; null: any value
  const char* value;      // the libraries' value; null: the value given
};

// `value` when it lies in the range of option `name`'s row; otherwise throws
// FFMpegException naming `shownName` (`name` when empty).
int64_t InOptionRange(std::string_view name, int64_t value, const std::string& shownName = "");
double InOptionRange(std::string_view name, double value, const std::string& shownName = "");
