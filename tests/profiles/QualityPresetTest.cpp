// Quality boxes selecting bit rates per format.

#include <gtest/gtest.h>

#include <string>

#include "profiles/tables/ApplyQualityPreset.h"
#include "profiles/tables/QualityPresets.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

// The values 0 to 4 are the row indices of both quality boxes, with row 0 being the highest, so
// Chosen passes them straight to SelectRow, and the loop in AudioFormatNeverChangesTheVideoRate
// can walk from Highest to Lowest.
enum Level { Highest, Higher, Normal, Lower, Lowest };

// The model after choosing `entry`, with both quality boxes at the given levels.
SettingsModel Chosen(int entry, int videoLevel = Normal, int audioLevel = Normal) {
  // A fresh model for each call, so one case cannot see another case's selections.
  SettingsModel model;
  ShowWholeCatalogue(model);
  // The catalogue row equals the entry number because ShowWholeCatalogue lists the captions in
  // catalogue order.
  ChooseRow(model, entry);
  // The levels are selected after the format is chosen, because choosing a format refills the
  // quality boxes' rows.
  model.ComboVideoQuality.SelectRow(videoLevel);
  model.ComboAudioQuality.SelectRow(audioLevel);
  return model;
}

// Entry numbers in the catalogue, usable as rows of the format list.
constexpr int kThreeGp = 0, kIPod = 3, kRm = 30, kFlv = 33, kMp3 = 41, kBlackBerryAmr = 70;

// Each case chooses an entry, sets both levels, applies the preset and reads the rate texts; an
// expected "" means the box shows no text afterwards.
TEST(QualityPreset, SelectsTheFormatsRatesForEachLevel) {
  const struct {
    int entry;
    int video, audio;
    const char* videoRate;
    const char* audioRate;
  } cases[] = {
      {kFlv, Highest, Highest, "1200 Kbps", "160 Kbps"},
      {kFlv, Higher, Higher, "512 Kbps", "128 Kbps"},
      {kFlv, Normal, Normal, "368 Kbps", "96 Kbps"},
      {kFlv, Lowest, Lowest, "120 Kbps", "48 Kbps"},
      // 3GP's audio box is in bits per second
      {kThreeGp, Highest, Highest, "512 Kbps", "12200 bps"},
      {kThreeGp, Lowest, Lowest, "64 Kbps", "4750 bps"},
      // iPod's list has no "256 Kbps": the table's own choice stays
      {kIPod, Lower, Lower, "512 Kbps", "96 Kbps"},
      // RM writes its low rates with two blanks: only "Highest" finds its rate
      {kRm, Highest, Normal, "1200 Kbps", "96 Kbps"},
      {kRm, Higher, Normal, "384  Kbps", "96 Kbps"},
      {kRm, Normal, Normal, "384  Kbps", "96 Kbps"},
      {kRm, Lower, Normal, "384  Kbps", "96 Kbps"},
      {kRm, Lowest, Normal, "384  Kbps", "96 Kbps"},
      // Xbox360 rows share the rates of the formats they copy
      {73, Lower, Lowest, "512 Kbps", "48 Kbps"},
      {74, Higher, Highest, "1600 Kbps", "224 Kbps"},
      // Today's formats: the video quality is the encoder's, the sound gets its rate
      {75, Highest, Highest, "", "256 Kbps"},
      {79, Lowest, Lowest, "", "96 Kbps"},
      {78, Normal, Higher, "", "160 Kbps"},
      {81, Normal, Lowest, "", "64 Kbps"},
      {82, Highest, Highest, "", ""},  // lossless: no rate to choose
  };
  for (const auto& c : cases) {
    // Failures are labelled with the entry's caption and only the video level.
    SCOPED_TRACE(std::string(kCatalogue[c.entry].caption) + " level " + std::to_string(c.video));
    SettingsModel model = Chosen(c.entry, c.video, c.audio);
    ApplyQualityPreset(model);
    EXPECT_EQ(model.ComboVideoBitrate.Text(), c.videoRate);
    EXPECT_EQ(model.ComboAudioBitrate.Text(), c.audioRate);
  }
}

// RM's Highest rate "1200 Kbps" is in its list, but the Higher rate is not. The second call
// therefore keeps "1200 Kbps" instead of falling back to the table's "384  Kbps".
TEST(QualityPreset, AMissingRateKeepsTheEarlierSelection) {
  SettingsModel model = Chosen(kRm, Highest);
  ApplyQualityPreset(model);
  ASSERT_EQ(model.ComboVideoBitrate.Text(), "1200 Kbps");
  model.ComboVideoQuality.SelectRow(Higher);
  ApplyQualityPreset(model);
  EXPECT_EQ(model.ComboVideoBitrate.Text(), "1200 Kbps");
}

// MP3 is an audio entry, so choosing it empties the video bit rate box. The test puts back a
// default model's box, so the preset has a rate list to act on, and checks that no level selects a
// different row in it.
TEST(QualityPreset, AudioFormatNeverChangesTheVideoRate) {
  for (int level = Highest; level <= Lowest; ++level) {
    SCOPED_TRACE(level);
    SettingsModel model = Chosen(kMp3, level, level);
    model.ComboVideoBitrate = SettingsModel().ComboVideoBitrate;  // a full list, "512 Kbps"
    ApplyQualityPreset(model);
    EXPECT_EQ(model.ComboVideoBitrate.Text(), "512 Kbps");
  }
  // For MP3, Highest selects "256 Kbps" in the audio box.
  SettingsModel model = Chosen(kMp3, Highest, Highest);
  ApplyQualityPreset(model);
  EXPECT_EQ(model.ComboAudioBitrate.Text(), "256 Kbps");
}

// With no preset found for the caption, ApplyQualityPreset leaves the table's own "5900 bps" even
// at Highest.
TEST(QualityPreset, BlackBerryAmrHasNoPresetOfItsOwn) {
  SettingsModel model = Chosen(kBlackBerryAmr, Highest, Highest);
  ApplyQualityPreset(model);
  EXPECT_EQ(model.ComboAudioBitrate.Text(), "5900 bps");
  EXPECT_EQ(FindQualityPreset(kCatalogue[kBlackBerryAmr].caption), nullptr);
}

// Row -1 leaves both quality boxes with no selection, so FLV keeps its table's defaults, "368
// Kbps" and "96 Kbps", and not the Highest rates "1200 Kbps" and "160 Kbps".
TEST(QualityPreset, QualityBoxWithoutSelectionChangesNothing) {
  SettingsModel model = Chosen(kFlv, Highest, Highest);
  model.ComboVideoQuality.SelectRow(-1);
  model.ComboAudioQuality.SelectRow(-1);
  ApplyQualityPreset(model);
  EXPECT_EQ(model.ComboVideoBitrate.Text(), "368 Kbps");
  EXPECT_EQ(model.ComboAudioBitrate.Text(), "96 Kbps");
}

TEST(QualityPreset, TheLastEqualItemStaysSelected) {
  SettingsModel model = Chosen(kFlv, Higher);
  // "512 Kbps", FLV's Higher rate, is in the list twice, at rows 0 and 2, and row 1 is selected
  // first.
  model.ComboVideoBitrate = ComboBox({"512 Kbps", "200 Kbps", "512 Kbps"}, 1);
  ApplyQualityPreset(model);
  // The preset ends on the later of the two equal items.
  EXPECT_EQ(model.ComboVideoBitrate.SelectedRow(), 2);
}

// The presets are indexed by entry number, one per catalogue entry. Entry 70's preset caption
// differs from its catalogue caption, which is why FindQualityPreset finds nothing for that
// catalogue caption in the previous test.
TEST(QualityPreset, OneRowPerEntryWithTheCataloguesCaptionsButAmr) {
  const auto& presets = QualityPresets();
  for (const CatalogueEntry& entry : kCatalogue) {
    SCOPED_TRACE(entry.number);
    const QualityPreset& preset = presets[entry.number];
    EXPECT_EQ(preset.number, entry.number);
    EXPECT_EQ(preset.extension, entry.extension);
    if (entry.number == kBlackBerryAmr) {
      EXPECT_EQ(preset.caption, "BlackBerry AMR Audio");
    } else {
      EXPECT_EQ(preset.caption, entry.caption);
    }
  }
}

}  // namespace
