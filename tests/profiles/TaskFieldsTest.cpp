/*
 * Checks two helpers that derive task fields from box texts: one gives an aspect ratio and the
 * other a recording time limit.
 */
#include <gtest/gtest.h>

#include "profiles/TaskFields.h"

namespace {

// Rows 1 and 2 give their fixed ratio whatever the size. Otherwise the result is width over height
// with up to four decimals and trailing zeros dropped, e.g. 720/576 = 1.25. Any size that cannot
// be read, including blanks, a zero side or a third part, falls back to 640/480 = 1.3333.
TEST(AspectRatioText, ChosenOrTheEntrysOwnShape) {
  const struct {
    int row;
    const char* size;
    const char* expected;
  } cases[] = {
      {1, "1280x720", "4:3"},    {2, "640x480", "16:9"},     {0, "640x480", "1.3333"},
      {0, "1280x720", "1.7778"}, {0, "1920x1080", "1.7778"}, {0, "480x320", "1.5"},
      {0, "720x576", "1.25"},    {0, "320x320", "1"},        {0, " 352x288 ", "1.2222"},
      {-1, "480x320", "1.5"},  // no selection keeps the shape too
      {0, "", "1.3333"},       // no size known: 640x480
      {0, " ", "1.3333"},      // an audio-only entry
      {0, "Unknown", "1.3333"},  {0, "640x0", "1.3333"},     {0, "0x0", "1.3333"},
      {0, "640", "1.3333"},      {0, "640x480x2", "1.3333"}, {0, "-640x480", "1.3333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AspectRatioText(c.row, c.size), c.expected) << c.row << " " << c.size;
  }
}

// 36,000,000 ms is ten hours, and any real nonzero length gives no limit.
TEST(RecordingLimitMs, OnlyForZeroOrUnknownLengths) {
  EXPECT_EQ(RecordingLimitMs("Unknown"), 36'000'000);
  EXPECT_EQ(RecordingLimitMs("00:00:00"), 36'000'000);
  EXPECT_EQ(RecordingLimitMs("00:03:10"), std::nullopt);
  EXPECT_EQ(RecordingLimitMs("00:00:01"), std::nullopt);
}

}  // namespace
