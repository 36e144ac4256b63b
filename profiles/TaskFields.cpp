/*
 * Derives two output-record fields from a list entry's text columns: an aspect ratio string and an
 * optional recording limit. AspectRatioText maps the fixed aspect rows to ratio names. For any
 * other row it computes width over height from the Video Size column through Trimmed, Decimal and
 * ShapeOf.
 */
#include "profiles/TaskFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::string_view kDefaultSize = "640x480";
constexpr std::string_view kDefaultAspect = "1.3333";
// Scale used for rounding: 640x480 gives 1.33333 times 10000 = 13333.3, which rounds to 13333.
constexpr int kAspectPlaces = 10000;  // four decimal places
constexpr int kUnknownLengthLimitMs = 10 * 60 * 60 * 1000;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Strips only spaces; tabs and other blanks stay part of the text.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<int> Decimal(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // Rejects empty text, trailing characters and values outside int: "12a" fails because ptr stops
  // before end.
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::string> ShapeOf(std::string_view size) {
  size = Trimmed(size);
  // An empty or all-blank column falls back to "640x480", which yields "1.3333".
  if (size.empty()) size = kDefaultSize;
  // Splits at the first lowercase x only, so "640X480" yields no shape.
  const size_t x = size.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Decimal(size.substr(0, x));
  const auto height = Decimal(size.substr(x + 1));
  // Zero or negative parts are rejected, which also keeps the division below from dividing by
  // zero.
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  // Rounded to the nearest ten-thousandth, ties to even, then written without trailing
  // zeros; the engine reads the point whatever the user's locale.
  const auto scaled =
      static_cast<int64_t>(std::nearbyint(static_cast<double>(*width) / *height * kAspectPlaces));
  // Both parts are positive, so scaled is positive and this division gives the whole part.
  std::string text = std::to_string(scaled / kAspectPlaces);
  if (const int64_t fraction = scaled % kAspectPlaces; fraction != 0) {
    // Adding 10000 keeps leading zeros: a fraction of 5 becomes "10005", then "0005". A fraction
    // of 5000 gives "5000", trimmed to "5", so 3x2 yields "1.5".
    std::string digits = std::to_string(fraction + kAspectPlaces).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

}  // namespace

std::string AspectRatioText(int aspectRow, std::string_view videoSizeColumn) {
  // Only rows 1 and 2 are fixed; row 0, negative rows and rows above 2 use the entry's shape.
  if (aspectRow == 1) return "4:3";
  if (aspectRow == 2) return "16:9";
  // E.g. "1280x720" gives "1.7778"; text that is not a size gives "1.3333".
  return ShapeOf(videoSizeColumn).value_or(std::string(kDefaultAspect));
}

std::optional<int> RecordingLimitMs(std::string_view durationColumn) {
  // Exact text comparison: "0:00:00" or "unknown" gets no limit.
  if (durationColumn == "00:00:00" || durationColumn == "Unknown") return kUnknownLengthLimitMs;
  return std::nullopt;
}
