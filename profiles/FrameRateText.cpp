/*
 * Turns the frame-rate box text into the bare number used for conversion, with "Auto" replaced by
 * a fixed rate.
 */
#include "profiles/FrameRateText.h"

#include "profiles/AsciiLower.h"

namespace {

// The rate used when the user leaves it to the program.
constexpr std::string_view kAutoFrameRate = "25";

// Trims only blanks, not tabs. "  Auto " becomes "auto". All blanks or empty text gives an empty
// string.
std::string LowerTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return AsciiLower(text);
}

}  // namespace

std::string FrameRateText(std::string_view boxText) {
  if (LowerTrimmed(boxText) == "auto") return std::string(kAutoFrameRate);
  return std::string(boxText.substr(0, boxText.find(' ')));
}

std::string FrameRateText(const SettingsModel& model) {
  return FrameRateText(model.ComboVideoFramerate.Text());
}
