#include <gtest/gtest.h>

#include "base/Text.h"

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

}  // namespace
