/*
 * Turns range text into microsecond ranges. Each comma part splits at its first dash, both sides
 * are read as milliseconds or -1, and invalid pairs are dropped before sorting by end.
 */
#include "component/HookRanges.h"

#include <algorithm>
#include <limits>

#include "base/Text.h"
#include "engine/Engine.h"

namespace {

// A number whose microseconds do not fit in 64 bits is no valid number either.
int64_t MillisecondsOrMinusOne(const std::string& text) {
  // Keeps ms * 1000 from overflowing; a value beyond this bound is treated like text that is not a
  // number.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000;
  try {
    const int64_t ms = StrToInt64Strict(text);
    return ms > kLimit || ms < -kLimit ? -1 : ms;
  } catch (const EConvertError&) {
    return -1;
  }
}

}  // namespace

std::vector<THookRange> ParseHookRanges(const std::string& text) {
  std::string rest = Trim(text);
  std::vector<THookRange> ranges;
  ranges.reserve(std::count(rest.begin(), rest.end(), ',') + 1);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string part = Trim(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);

    const size_t dash = part.find('-');
    const std::string start = Trim(part.substr(0, dash));
    const std::string end = dash == std::string::npos ? std::string() : part.substr(dash + 1);
    // Example: "1000-5000" gives 1000000 to 5000000; a -1 side becomes -1000, so a negative end
    // fails the test below.
    const THookRange range{MillisecondsOrMinusOne(start) * 1000,
                           MillisecondsOrMinusOne(end) * 1000};
    if (range.endUs >= range.startUs && range.endUs >= 0) ranges.push_back(range);
  }
  // The sort is stable, so ranges with the same end keep their order in the text.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const THookRange& a, const THookRange& b) { return a.endUs < b.endUs; });
  return ranges;
}
