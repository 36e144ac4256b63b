/*
 * Byte-level string helpers with no locale: trimming, ASCII lower-casing, cutting UTF-8 at
 * character boundaries, duration formatting, and printf-style formatting that first measures, then
 * writes.
 */
#include "base/Text.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

std::string TwoDigits(int64_t value) {
  char text[24];
  // %02lld pads to two digits but never truncates, so 100 hours prints as "100".
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

}  // namespace

std::string Trim(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string AsciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // A va_list is used up by one vsnprintf, so the measuring pass runs on a copy and the writing
  // pass uses the original.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative size signals an encoding error; the result is then an empty string.
  std::vector<char> text(size > 0 ? size + 1 : 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  return std::string(text.data(), size > 0 ? size : 0);
}

std::string FormatDuration(char separator, double seconds) {
  const double minutes = std::trunc(seconds / 60);
  // This is checked before the cast, because converting NaN or a value outside int32 to an integer
  // is undefined.
  if (!std::isfinite(minutes) || minutes > std::numeric_limits<int32_t>::max() ||
      minutes < std::numeric_limits<int32_t>::min())
    return "Unknown";
  const auto m = static_cast<int32_t>(minutes);
  const auto s = static_cast<int64_t>(std::nearbyint(seconds - m * 60.0));
  // For 7199.4 seconds, the minutes are 119 and the seconds 59.4, which rounds to 59, giving
  // 01:59:59.
  return TwoDigits(m / 60) + separator + TwoDigits(m % 60) + separator + TwoDigits(s);
}
