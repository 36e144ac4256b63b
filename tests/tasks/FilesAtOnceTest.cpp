/*
 * Tests how many files convert at once. The fixture loads the media libraries and lists the whole
 * catalogue, and Format picks an entry by short name and applies its quality preset. Each case
 * then checks both the automatic count and an explicitly chosen one.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "media/MediaLibraries.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "tasks/FilesAtOnce.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

class FilesAtOnceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    ShowWholeCatalogue(settings.model);
  }
  // ASSERT_NE inside this void helper ends only the helper, not the test, so a missing name leaves
  // the previous format in place.
  void Format(std::string_view shortName) {
    const CatalogueEntry* entry = FindEntryByShortName(shortName);
    ASSERT_NE(entry, nullptr) << shortName;
    Choose(settings.model, entry->caption);
    ApplyQualityPreset(settings.model);
  }

  ConversionSettings settings;
};

// Encoders that thread by themselves convert one file at a time; the rest as many as
// there are cores.
TEST_F(FilesAtOnceTest, AutomaticFollowsTheVideoEncoder) {
  const struct {
    const char* format;
    bool fillsTheCores;
  } cases[] = {
      {"mp4-h264", true}, {"webm-vp9", true}, {"appletv-h264-640", true}, {"iphone", false},
      {"flv", false},     {"3gp", false},     {"mp4-mpeg4", false},       {"mpeg2", false},
      {"mp3", false},     {"wav", false},
  };
  for (const auto& c : cases) {
    // settings is shared across cases, so each case sets both the format and FilesAtOnce again
    // before checking.
    Format(c.format);
    EXPECT_EQ(EncoderFillsTheCores(settings.model), c.fillsTheCores) << c.format;
    settings.FilesAtOnce = kAutomaticFilesAtOnce;
    EXPECT_EQ(FilesAtOnce(settings), c.fillsTheCores ? 1 : MachineCores()) << c.format;
    // A number chosen is taken as it is.
    settings.FilesAtOnce = 3;
    EXPECT_EQ(FilesAtOnce(settings), 3) << c.format;
  }
}

}  // namespace
