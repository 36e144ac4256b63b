#include "tasks/mapping/TaskFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/Text.h"

namespace {

constexpr std::string_view kDefaultSize = "640x480";
constexpr std::string_view kDefaultAspect = "1.3333";
constexpr int kAspectPlaces = 10000;  // four decimal places
// A shown shape this close to the stored one is the stored one, measured in a float.
constexpr double kSameAspect = 1e-5;
// Shown shapes beyond these say more of a damaged header than of a picture.
constexpr double kNarrowest = 0.01, kWidest = 100;
// Real pictures are shown within these (the widest cinema, the tallest phone screen). A
// pixel shape takes a picture no further beyond them than its stored shape is: sized in
// square pixels, 51:1 pixels would ask for frames a hundred thousand pixels wide.
constexpr double kNarrowestShown = 0.25, kWidestShown = 4;
constexpr int kUnknownLengthLimitMs = 10 * 60 * 60 * 1000;

std::optional<int> Decimal(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ShapeOf(std::string_view box) {
  const std::string trimmed = Trim(box);
  std::string_view size = trimmed.empty() ? kDefaultSize : std::string_view(trimmed);
  const size_t x = size.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Decimal(size.substr(0, x));
  const auto height = Decimal(size.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return static_cast<double>(*width) / *height;
}

// Rounded to the nearest ten-thousandth, ties to even, then written without trailing
// zeros; the engine reads the point whatever the user's locale.
std::string ShapeText(double shape) {
  const auto scaled = static_cast<int64_t>(std::nearbyint(shape * kAspectPlaces));
  std::string text = std::to_string(scaled / kAspectPlaces);
  if (const int64_t fraction = scaled % kAspectPlaces; fraction != 0) {
    std::string digits = std::to_string(fraction + kAspectPlaces).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

}  // namespace

std::string AspectRatioText(int aspectRow, std::string_view videoSizeColumn, double displayAspect) {
  if (aspectRow == 1) return "4:3";
  if (aspectRow == 2) return "16:9";
  const std::optional<double> stored = ShapeOf(videoSizeColumn);
  const bool shownOtherwise = displayAspect >= kNarrowest && displayAspect <= kWidest &&
                              !(stored && std::fabs(displayAspect / *stored - 1) < kSameAspect);
  if (shownOtherwise) {
    const double narrowest = stored ? std::min(kNarrowestShown, *stored) : kNarrowestShown;
    const double widest = stored ? std::max(kWidestShown, *stored) : kWidestShown;
    return ShapeText(std::clamp(displayAspect, narrowest, widest));
  }
  return stored ? ShapeText(*stored) : std::string(kDefaultAspect);
}

std::optional<double> AspectValue(std::string_view aspectText) {
  if (aspectText == "4:3") return 4.0 / 3;
  if (aspectText == "16:9") return 16.0 / 9;
  double value = 0;
  const char* end = aspectText.data() + aspectText.size();
  auto [ptr, error] = std::from_chars(aspectText.data(), end, value);
  if (aspectText.empty() || error != std::errc() || ptr != end || !(value > 0)) return std::nullopt;
  return value;
}

std::optional<int> RecordingLimitMs(std::string_view durationColumn) {
  if (durationColumn == "00:00:00" || durationColumn == "Unknown") return kUnknownLengthLimitMs;
  return std::nullopt;
}
