#include <gtest/gtest.h>

#include "base/FrameRates.h"

namespace {

TEST(FrameRates, TheSourcesRateOrItsAverage) {
  const struct {
    FrameRate nominal, average;
    std::optional<FrameRate> expected;
  } cases[] = {
      {{30000, 1001}, {2997, 100}, FrameRate{30000, 1001}},  // the same rate, rounded
      {{25, 1}, {0, 0}, FrameRate{25, 1}},                   // no average known
      {{0, 0}, {25, 1}, FrameRate{25, 1}},
      {{60, 1}, {40, 1}, FrameRate{40, 1}},             // pictures of unequal length
      {{50, 1}, {25, 1}, FrameRate{25, 1}},             // fields counted as pictures
      {{90000, 1}, {2997, 100}, FrameRate{2997, 100}},  // a time base, not a rate
      {{0, 0}, {0, 0}, std::nullopt},
      {{-1, -1}, {0, 1}, std::nullopt},
      // A still stretch: 240 pictures over 10 minutes, on a 30 a second time line.
      {{30, 1}, {240, 600}, FrameRate{30, 1}},
      // Headers naming 0.004 a second: damage, whichever of the two names it.
      {{1, 250}, {1, 250}, std::nullopt},
      {{1, 250}, {25, 1}, FrameRate{25, 1}},
      {{4, 1}, {0, 0}, std::nullopt},
      {{5, 1}, {0, 0}, FrameRate{5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nominal.num << "/" << c.nominal.den << " " << c.average.num
                                    << "/" << c.average.den);
    EXPECT_EQ(SourceFrameRate(c.nominal, c.average), c.expected);
  }
}

TEST(FrameRates, PicturesOfUnequalLength) {
  const struct {
    FrameRate nominal, average;
    bool variable;
  } cases[] = {
      {{60, 1}, {40, 1}, true},             // a screen recording
      {{1000, 1}, {40, 1}, true},           // stamps in milliseconds
      {{30000, 1001}, {2997, 100}, false},  // the same rate, rounded
      {{50, 1}, {25, 1}, false},            // fields counted as pictures
      {{30, 1}, {240, 600}, false},         // a still stretch is no rate
      {{0, 0}, {40, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariableFrameRate(c.nominal, c.average), c.variable)
        << c.nominal.num << "/" << c.nominal.den << " " << c.average.num << "/" << c.average.den;
  }
}

TEST(FrameRates, TelevisionStandardOfARate) {
  const std::pair<std::optional<FrameRate>, TvStandard> cases[] = {
      {FrameRate{25, 1}, TvStandard::Pal},        {FrameRate{50, 1}, TvStandard::Pal},
      {FrameRate{2500, 101}, TvStandard::Pal},    {FrameRate{30000, 1001}, TvStandard::Ntsc},
      {FrameRate{24000, 1001}, TvStandard::Ntsc}, {FrameRate{60, 1}, TvStandard::Ntsc},
      {FrameRate{15, 1}, TvStandard::Ntsc},       {std::nullopt, TvStandard::Ntsc},
  };
  for (const auto& [rate, standard] : cases)
    EXPECT_EQ(StandardOfRate(rate), standard) << (rate ? rate->PerSecond() : 0);
  EXPECT_EQ(StandardFrameRate(TvStandard::Ntsc), (FrameRate{30000, 1001}));
}

// The rates a disc target's standard is read from when none is given: only a standard's
// own rates name it.
TEST(FrameRates, StandardNamedByItsOwnRatesOnly) {
  const std::pair<FrameRate, std::optional<TvStandard>> cases[] = {
      {{25, 1}, TvStandard::Pal},
      {{50, 1}, TvStandard::Pal},
      {{30000, 1001}, TvStandard::Ntsc},
      {{2997, 100}, TvStandard::Ntsc},
      {{24000, 1001}, TvStandard::Ntsc},
      {{60, 1}, TvStandard::Ntsc},
      {{2500, 101}, std::nullopt},
      {{15, 1}, std::nullopt},
      {{0, 0}, std::nullopt},
      {{1000000, 1}, std::nullopt},
  };
  for (const auto& [rate, standard] : cases)
    EXPECT_EQ(StandardNamedBy(rate), standard) << rate.num << "/" << rate.den;
}

}  // namespace
