/*
 * Turns frame-size box texts into the engine's size option. FrameSizeOption first screens out each
 * text that means the input's own size. Only the rest go to FrameSizeText, which cuts off the
 * bracketed label and drops the blanks.
 */
#include "tasks/mapping/FrameSizeText.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kOriginalSize = "Original Video Size";

// Box texts that keep the input's own frame size.
constexpr std::array<std::string_view, 3> kInputSizeTexts{kOriginalSize, "Auto", ""};

}  // namespace

std::string FrameSizeText(std::string_view text) {
  // With no "(" find gives npos, and substr then keeps the whole text.
  const std::string_view size = text.substr(0, text.find('('));
  if (size == kOriginalSize) return "original";
  std::string result;
  std::copy_if(size.begin(), size.end(), std::back_inserter(result),
               [](char c) { return c != ' '; });
  return result;
}

std::optional<std::string> FrameSizeOption(std::string_view text) {
  if (std::find(kInputSizeTexts.begin(), kInputSizeTexts.end(), text) != kInputSizeTexts.end()) {
    return std::nullopt;
  }
  return FrameSizeText(text);
}
