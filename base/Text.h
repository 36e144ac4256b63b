#pragma once
// Text helpers every layer may use: plain ASCII and bytes, no locale.

#include <string>
#include <string_view>

// Without leading and trailing blanks and control characters (bytes up to the space).
std::string Trim(std::string_view text);

// Lower-cased ASCII letters; other bytes as they are. Names in settings and option texts
// ("H264", "MP3", "Auto") are plain ASCII.
std::string AsciiLower(std::string_view text);

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t bytes);

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Seconds as hours, minutes and seconds, each at least two digits, with `separator`
// between them (3725 gives 01:02:05, 100 hours 100:00:00). A negative length gives a text
// with "-" in it; a length too large to count in minutes gives "Unknown".
std::string FormatDuration(char separator, double seconds);
