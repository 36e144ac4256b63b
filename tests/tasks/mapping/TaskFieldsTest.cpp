#include <gtest/gtest.h>

#include "tasks/mapping/TaskFields.h"

namespace {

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

// "Original" is the shape the source is shown in: a DVD stored 720x576 and shown at 16:9
// is 16:9, not 5:4.
TEST(AspectRatioText, OriginalIsTheShownShape) {
  const struct {
    int row;
    const char* size;
    double displayAspect;
    const char* expected;
  } cases[] = {
      {0, "720x576", 16.0 / 9, "1.7778"},
      {0, "720x576", 4.0 / 3, "1.3333"},
      {0, "720x480", 720.0 * 32 / 27 / 480, "1.7778"},
      {0, "1440x1080", 16.0 / 9, "1.7778"},
      // Square pixels, measured in a float: the size's own text, as before.
      {0, "352x288", static_cast<float>(352.0 / 288), "1.2222"},
      {0, "480x320", 0, "1.5"},  // the source does not say
      {0, "Unknown", 16.0 / 9, "1.7778"},
      {1, "720x576", 16.0 / 9, "4:3"},  // a chosen aspect stands
      {0, "720x576", 1e9, "1.25"},      // a damaged header's aspect is no shape
      // Pixels far from square show a picture within the shapes real ones have, or no
      // further beyond them than it is stored.
      {0, "1920x1080", 51.0 * 1920 / 1080, "4"},
      {0, "1080x1920", 1080.0 / 51 / 1920, "0.25"},
      {0, "Unknown", 50, "4"},
      {0, "3840x480", 16, "8"},
      {0, "480x3840", 1.0 / 16, "0.125"},
      {0, "720x576", 2.4, "2.4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AspectRatioText(c.row, c.size, c.displayAspect), c.expected)
        << c.size << " " << c.displayAspect;
  }
}

TEST(AspectValue, TheShapeOfAnAspectText) {
  EXPECT_DOUBLE_EQ(*AspectValue("4:3"), 4.0 / 3);
  EXPECT_DOUBLE_EQ(*AspectValue("16:9"), 16.0 / 9);
  EXPECT_DOUBLE_EQ(*AspectValue("1.7778"), 1.7778);
  for (const char* text : {"", "wide", "0", "-1.5", "1.5x"})
    EXPECT_FALSE(AspectValue(text)) << text;
}

TEST(RecordingLimitMs, OnlyForZeroOrUnknownLengths) {
  EXPECT_EQ(RecordingLimitMs("Unknown"), 36'000'000);
  EXPECT_EQ(RecordingLimitMs("00:00:00"), 36'000'000);
  EXPECT_EQ(RecordingLimitMs("00:03:10"), std::nullopt);
  EXPECT_EQ(RecordingLimitMs("00:00:01"), std::nullopt);
}

}  // namespace
