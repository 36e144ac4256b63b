#pragma once
// Numbers of option texts: the conversions (StrToIntStrict, StrToInt64Strict and
// StrToFloat, declared in engine/Engine.h, since front ends read numbers the same way)
// and the range checks of the option handlers.

#include <cstdint>
#include <string>

#include "engine/Engine.h"

// `value` when it lies in [min, max]; otherwise throws FFMpegException saying that
// option `name` takes values from min to max.
int64_t InRange(const std::string& name, int64_t value, int64_t min, int64_t max);
double InRange(const std::string& name, double value, double min, double max);
inline int InRange(const std::string& name, int value, int min, int max) {
  return static_cast<int>(InRange(name, int64_t{value}, int64_t{min}, int64_t{max}));
}
