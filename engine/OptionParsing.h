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
// Without leading and trailing blanks and control characters.
std::string Trim(const std::string& text);
// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
