/*
 * Reads numbers out of settings texts: each reader keeps the part before the first blank and hands
 * it to ReadDecimal, which throws ConversionError quoting the whole text.
 */
#include "tasks/mapping/SettingNumbers.h"

#include <charconv>
#include <string>

namespace {

std::string_view BeforeFirstBlank(std::string_view text) { return text.substr(0, text.find(' ')); }

int ReadDecimal(std::string_view digits, std::string_view text) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || ptr != end) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

}  // namespace

int NumberOfText(std::string_view text) { return ReadDecimal(BeforeFirstBlank(text), text); }

int BitRateOfText(std::string_view text) {
  // Appending "000" scales by a thousand as text, so an empty part reads as 0 and a value beyond
  // the int range fails as overflow.
  return ReadDecimal(std::string(BeforeFirstBlank(text)) + "000", text);
}

int AudioBitRateOfText(std::string_view text) {
  return text.find("Kbps") != std::string_view::npos ? BitRateOfText(text) : NumberOfText(text);
}

int SampleRateOfText(std::string_view text) { return NumberOfText(text); }
