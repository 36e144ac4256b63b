#include "tasks/mapping/FrameRateText.h"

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
