#include <gtest/gtest.h>

#include "base/Text.h"
#include "base/Utf8Text.h"

namespace {

TEST(FormatDuration, HoursMinutesSeconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {59, "00:00:59"},
      {3725, "01:02:05"},
      {360000, "100:00:00"},
      {86399, "23:59:59"},
      {1e12, "Unknown"},
      {-9223372036854.0, "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(':', c.seconds), c.text) << c.seconds;
  EXPECT_NE(FormatDuration(':', -5).find('-'), std::string::npos);
  EXPECT_EQ(FormatDuration('.', 3725), "01.02.05");
}

TEST(Text, TrimmedOfBlanksAndControlCharacters) {
  EXPECT_EQ(Trim("  25 fps\t\r\n"), "25 fps");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(AsciiLower("H264 Auto"), "h264 auto");
}

// Tags and names from files hold any bytes; what is written as UTF-8 must be UTF-8, cut
// where a character ends.
TEST(Utf8Text, StrayBytesReplacedAndCutOnACharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    size_t maxBytes;
    std::string valid;
  } cases[] = {
      {"plain", 100, "plain"},
      {"\xC3\xBCml\xE6\x97\xA5\xF0\x9F\x8E\xAC", 100, "\xC3\xBCml\xE6\x97\xA5\xF0\x9F\x8E\xAC"},
      {"a\xFF"
       "b",
       100, "a" + fffd + "b"},                               // never a UTF-8 byte
      {"a\xE6\x97", 100, "a" + fffd + fffd},                 // a character cut short
      {"\xC0\xAF", 100, fffd + fffd},                        // overlong "/"
      {"\xED\xA0\x80", 100, fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", 100, fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {"ab\xE6\x97\xA5", 4, "ab"},                           // no half character
      {"ab\xE6\x97\xA5", 5, "ab\xE6\x97\xA5"},
      {"a\xFF", 3, "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.text, c.maxBytes), c.valid) << c.text;
  EXPECT_EQ(Utf8CharacterLength("\xE6\x97\xA5", 0), 3u);
  EXPECT_EQ(Utf8CharacterLength("\xE6\x97\xA5", 1), 0u);
}

}  // namespace
