/*
 * Tests turning durations and frame rates into column text, and adding chosen files to a list:
 * each path is probed, listed checked with its column texts, and announced by index to the
 * callback. An exception from that callback ends the adding without escaping it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/FileAdding.h"
#include "media/MediaLibraries.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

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
  // Hours are not capped at 24 (360000 s gives 100 hours), while 1e12 s and a huge negative value
  // both give "Unknown".
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(':', c.seconds), c.text) << c.seconds;
  // A small negative duration keeps its minus sign instead of becoming "Unknown".
  EXPECT_NE(FormatDuration(':', -5).find('-'), std::string::npos);
  EXPECT_EQ(FormatDuration('.', 3725), "01.02.05");
}

TEST(FrameRateColumnText, TwoDecimalsAtMost) {
  const struct {
    int num, den;
    char point;
    const char* text;
  } cases[] = {
      {30000, 1001, '.', "29.97"}, {24000, 1001, '.', "23.98"},
      {25, 1, '.', "25"},          {30000, 1001, ',', "29,97"},
      {15, 2, '.', "7.5"},         {1, 3, '.', "0.33"},
      {25, 0, '.', " "},           {0, 0, '.', " "},
  };
  for (const auto& c : cases) {
    // A zero denominator gives a single space; other rates round to two decimals and drop trailing
    // zeros, as 25/1 gives "25" and 15/2 gives "7.5".
    EXPECT_EQ(FrameRateColumnText(c.num, c.den, c.point), c.text) << c.num << "/" << c.den;
  }
}

class Adding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError(); }
  const FileEntry& Entry(int index) const { return list.At(index); }

  TAVProbe probe;
  FileList list;
  ScratchFolder dir;
};

TEST_F(Adding, EveryChosenFileIsListedAndChecked) {
  const std::string junk = dir / "junk.avi";
  // The .avi name does not help a text file: its probe fails, yet it is still listed and checked,
  // with only "Error" in its row.
  std::ofstream(junk) << "not media";
  const std::vector<std::string> paths = {FixturePath(Fixture::Mp4).string(),
                                          FixturePath(Fixture::Film24).string(),
                                          junk,
                                          FixturePath(Fixture::Mp3).string(),
                                          FixturePath(Fixture::NoDuration).string(),
                                          FixturePath(Fixture::Mp4).string()};
  std::vector<int> shown;
  AddFilesToList(list, probe, paths, "FLV", '.', [&](int index) { shown.push_back(index); });

  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  using Row = std::array<std::string, kColumnCount>;
  // Sound alone shows a space for size and rate; a missing length shows "Unknown"; "FLV" is the
  // format passed in; a repeated path is listed again.
  const Row expected[] = {
      {"640x480", "29.97", "00:00:02", "FLV", "", "", ""},
      {"352x288", "23.98", "00:00:02", "FLV", "", "", ""},
      {"", "", "", "", "Error", "", ""},
      {" ", " ", "00:00:02", "FLV", "", "", ""},
      {"320x240", "25", "Unknown", "FLV", "", "", ""},
      {"640x480", "29.97", "00:00:02", "FLV", "", "", ""},  // listed again
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Entry(i).Caption, paths[i]);
    EXPECT_TRUE(Entry(i).Checked);
    EXPECT_EQ(Entry(i).SubItems, expected[i]) << paths[i];
  }
}

TEST_F(Adding, AnErrorSkipsTheRestSilently) {
  const std::vector<std::string> paths(3, FixturePath(Fixture::Avi).string());
  AddFilesToList(list, probe, paths, "FLV", '.', [&](int index) {
    // Entry 1 is already in the list when its callback throws, so the count is 2 and the third
    // path is never added.
    if (index == 1) throw std::runtime_error("the window went away");
  });
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
