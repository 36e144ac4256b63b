#include "tasks/mapping/FrameRateText.h"

#include <climits>
#include <cstdint>
#include <numeric>

#include "base/Text.h"

namespace {

constexpr std::string_view kAuto = "auto";
// The rate used when the user leaves it to the program and the source's is not known.
constexpr std::string_view kAutoFrameRate = "25";
// The item of today's formats that keeps the source's rate (lowered).
constexpr std::string_view kSourceRate = "same as source";

std::string LowerTrimmed(std::string_view text) { return AsciiLower(Trim(text)); }

}  // namespace

std::string FrameRateText(std::string_view boxText) {
  const std::string lowered = LowerTrimmed(boxText);
  if (lowered == kAuto) return std::string(kAutoFrameRate);
  if (lowered == kSourceRate) return {};
  return std::string(boxText.substr(0, boxText.find(' ')));
}

std::string FrameRateText(const SettingsModel& model) {
  return FrameRateText(model.ComboVideoFramerate.Text());
}

bool IsAutoFrameRate(std::string_view boxText) { return LowerTrimmed(boxText) == kAuto; }

std::optional<FrameRate> FrameRateOfText(std::string_view text) {
  // Digits, then at most one point and more digits: a decimal fraction, reduced.
  // Digit counts that keep every number read within 64 bits.
  constexpr size_t kMaxWholeDigits = 9, kMaxDecimals = 6;
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMaxWholeDigits || decimals.size() > kMaxDecimals)
    return std::nullopt;
  int64_t num = 0, den = 1;
  for (std::string_view digits : {whole, decimals}) {
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      num = num * 10 + (c - '0');
    }
  }
  for (size_t i = 0; i < decimals.size(); ++i) den *= 10;
  const int64_t divisor = std::gcd(num, den);
  if (num / divisor > INT_MAX) return std::nullopt;
  return FrameRate{static_cast<int>(num / divisor), static_cast<int>(den / divisor)};
}
