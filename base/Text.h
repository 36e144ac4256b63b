#pragma once
// Text helpers every layer may use: plain ASCII and bytes, no locale.

#include <string>
#include <string_view>

// Without leading and trailing blanks and control characters (bytes up to the space).
std::string Trim(std::string_view text);

// Lower-cased ASCII letters; other bytes as they are. Names in settings and option texts
// ("H264", "MP3", "Auto") are plain ASCII.
std::string AsciiLower(std::string_view text);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
