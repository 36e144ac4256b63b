/*
 * Tests the frame-rate helpers: EncoderFrameRate adjusts a rate to one the named encoder accepts,
 * LimitedFrameRate caps a rate, and two small helpers return option texts and the DVD frame size
 * of a TV standard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tasks/mapping/AutoFrameRate.h"

namespace {

TEST(AutoFrameRate, AsTheEncoderTakesIt) {
  const struct {
    FrameRate rate;
    const char* encoder;
    // The expected rate is what EncoderFrameRate should return: 2997/100 for mpeg2video becomes
    // 30000/1001 and 120/1 becomes 60/1, while the flv, mpeg4 and libx264 cases come back
    // unchanged.
    FrameRate expected;
  } cases[] = {
      {{30000, 1001}, "mpeg2video", {30000, 1001}},
      {{2997, 100}, "mpeg2video", {30000, 1001}},
      {{15, 1}, "mpeg1video", {24000, 1001}},  // the slowest an MPEG-1 stream can name
      {{120, 1}, "mpeg2video", {60, 1}},
      {{25, 1}, "mpeg1video", {25, 1}},
      {{30000, 1001}, "flv", {30000, 1001}},
      {{40, 1}, "mpeg4", {40, 1}},
      {{25, 1}, "libx264", {25, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate.num << "/" << c.rate.den << " " << c.encoder);
    EXPECT_EQ(EncoderFrameRate(c.rate, c.encoder), c.expected);
  }
  // An average measured to the microsecond, as some containers give it: the nearest rate
  // an MPEG-4 or H.263 time base can hold.
  for (const FrameRate measured :
       {FrameRate{2997003, 100000}, FrameRate{1798201, 60000}, FrameRate{65537, 65536}}) {
    const FrameRate taken = EncoderFrameRate(measured, "mpeg4");
    EXPECT_LE(taken.num, 65535);
    // Both terms must fit in 16 bits; 65537/65536 exceeds that in both terms, so it has to be
    // replaced.
    EXPECT_LE(taken.den, 65535);
    // The result is checked in frames per second, within 1e-6: 2997003/100000 is 29.97003 fps.
    EXPECT_NEAR(taken.PerSecond(), measured.PerSecond(), 1e-6) << measured.num;
  }
}

TEST(AutoFrameRate, DevicesAtMostThirtyEvenlySpaced) {
  const std::pair<FrameRate, FrameRate> cases[] = {
      {{60, 1}, {30, 1}}, {{60000, 1001}, {30000, 1001}},
      {{50, 1}, {25, 1}}, {{120, 1}, {30, 1}},
      {{40, 1}, {20, 1}}, {{35, 1}, {30, 1}},
      {{30, 1}, {30, 1}}, {{24000, 1001}, {24000, 1001}},
      {{15, 1}, {15, 1}}, {{3020, 100}, {3020, 100}},  // within a percent of the limit: kept
  };
  // With a cap of 30, rates at or under it come back unchanged, and so does 30.2, which is within
  // a percent; 60, 50 and 40 are halved, 120 is quartered, and 35 becomes 30.
  for (const auto& [rate, expected] : cases)
    EXPECT_EQ(LimitedFrameRate(rate, 30), expected) << rate.num << "/" << rate.den;
}

TEST(AutoFrameRate, OptionTexts) {
  EXPECT_EQ(FrameRateOptionText({25, 1}), "25");
  // A rate that isn't a whole number is written as num/den.
  EXPECT_EQ(FrameRateOptionText({30000, 1001}), "30000/1001");
}

TEST(AutoFrameRate, DvdFrameOfAStandard) {
  EXPECT_EQ(StandardDvdFrameSize(TvStandard::Pal), "720x576");
  EXPECT_EQ(StandardDvdFrameSize(TvStandard::Ntsc), "720x480");
}

}  // namespace
