/*
 * Turns option texts into strict integers and floats, and checks option values against ranges.
 * ParseInteger does the integer work for both the int and int64 entry points, which differ only in
 * the bounds they pass. Malformed text throws EConvertError quoting the text; InRange throws
 * FFMpegException naming the option and its bounds.
 */
#include "engine/base/NumberText.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/Text.h"

namespace {

[[noreturn]] void NotAnInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int64_t ParseInteger(const std::string& text, int64_t min, int64_t max) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  } else if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
    base = 16;
    at += 2;
  }
  // A sign or prefix with no digits after it, or an empty text, is rejected.
  if (at == text.size()) NotAnInteger(text);
  // Accumulate as a negative number so that the minimum itself fits.
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    int digit;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      NotAnInteger(text);
    }
    // Checked before multiplying so the step can't overflow. "-9223372036854775808" fits exactly,
    // while "9223372036854775808" accumulates to the minimum and is rejected when negated.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / base) NotAnInteger(text);
    value = value * base - digit;
  }
  if (!negative) {
    if (value == std::numeric_limits<int64_t>::min()) NotAnInteger(text);
    value = -value;
  }
  // The int entry point passes int bounds, so "2147483648" is rejected here rather than truncated.
  if (value < min || value > max) NotAnInteger(text);
  return value;
}

}  // namespace

int StrToIntStrict(const std::string& text) {
  return static_cast<int>(
      ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t StrToInt64Strict(const std::string& text) {
  return ParseInteger(text, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max());
}

double StrToFloat(const std::string& text) {
  std::string number = Trim(text);
  // Option texts are machine text: the C locale's separator, or a comma where a user
  // typed one, never the process locale's whim.
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  // A cheap character check first; "1,5" has become "1.5" by now and passes.
  if (number.empty() || number.find_first_not_of("+-0123456789.eE") != std::string::npos) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  double value = 0;
  // from_chars takes no leading '+', so it is skipped; trailing junk such as "1.5.2" fails the end
  // check below.
  const char* first = number.c_str() + (number[0] == '+' ? 1 : 0);
  const char* last = number.c_str() + number.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  return value;
}

int64_t InRange(const std::string& name, int64_t value, int64_t min, int64_t max) {
  if (value < min || value > max) {
    throw FFMpegException(Format("%s %lld is out of range (%lld to %lld)", name.c_str(),
                                 static_cast<long long>(value), static_cast<long long>(min),
                                 static_cast<long long>(max)));
  }
  return value;
}

double InRange(const std::string& name, double value, double min, double max) {
  // Written negated so that NaN, which compares false, is rejected too.
  if (!(value >= min && value <= max)) {
    throw FFMpegException(
        Format("%s %g is out of range (%g to %g)", name.c_str(), value, min, max));
  }
  return value;
}
