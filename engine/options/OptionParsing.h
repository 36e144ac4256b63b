#pragma once
// Conversions of option texts.

#include <cstdint>
#include <string>

// Leading blanks, an optional sign, decimal digits or hexadecimal digits after "$" or
// "0x", and nothing else; throws EConvertError otherwise.
int StrToIntStrict(const std::string& text);
int64_t StrToInt64Strict(const std::string& text);
// A decimal number with "." (or ",") as separator, blanks around allowed; throws
// EConvertError otherwise.
double StrToFloat(const std::string& text);
// `value` when it lies in [min, max]; otherwise throws FFMpegException saying that
// option `name` takes values from min to max.
int64_t InRange(const std::string& name, int64_t value, int64_t min, int64_t max);
double InRange(const std::string& name, double value, double min, double max);
inline int InRange(const std::string& name, int value, int min, int max) {
  return static_cast<int>(InRange(name, int64_t{value}, int64_t{min}, int64_t{max}));
}
