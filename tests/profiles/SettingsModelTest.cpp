// The box model: what a drop-down list without free text does with its items and text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "profiles/settings/SettingsModel.h"

namespace {

using Texts = std::vector<std::string>;

// Row 1 of {"a","b"} is "b", and the new list also holds "b", yet afterwards the selection is -1
// and the text is empty. SetItems does not carry a selection over by matching text.
TEST(ComboBox, ReplacingTheItemsRemovesSelectionAndText) {
  ComboBox box({"a", "b"}, 1);
  ASSERT_EQ(box.Text(), "b");
  box.SetItems(std::vector<std::string_view>{"b", "c"});
  EXPECT_EQ(box.Items(), (Texts{"b", "c"}));
  EXPECT_EQ(box.SelectedRow(), -1);
  EXPECT_EQ(box.Text(), "");
}

TEST(ComboBox, SelectingARowOrTextTheListLacksLeavesNoSelection) {
  // Each case starts from a fresh three-item box with row 0 chosen, so a failed select must also
  // clear that earlier choice. SelectText matches the whole text exactly, so "y " with a trailing
  // blank does not find "y".
  const struct {
    const char* name;
    void (*select)(ComboBox&);
    int row;
  } cases[] = {
      {"row in range", [](ComboBox& b) { b.SelectRow(2); }, 2},
      {"row past the end", [](ComboBox& b) { b.SelectRow(3); }, -1},
      {"negative row", [](ComboBox& b) { b.SelectRow(-2); }, -1},
      {"listed text", [](ComboBox& b) { b.SelectText("y"); }, 1},
      {"text differing in blanks", [](ComboBox& b) { b.SelectText("y "); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComboBox box({"x", "y", "z"}, 0);
    c.select(box);
    EXPECT_EQ(box.SelectedRow(), c.row);
    // The text always follows the row: it is empty with no selection and otherwise is the item at
    // that row.
    EXPECT_EQ(box.Text(), c.row < 0 ? "" : box.Items()[c.row]);
  }
}

// The frame-rate text keeps its leading blank, so a comparison must include it. The video size
// list reports a Count of 23 but a DropDownCount of 22.
TEST(SettingsModel, StartsWithTheWindowsInitialChoices) {
  const SettingsModel model;
  EXPECT_EQ(model.ComboVideoQuality.Text(), "Normal");
  EXPECT_EQ(model.ComboAudioQuality.Text(), "Normal");
  EXPECT_EQ(model.ComboVideoSize.Text(), "Original Video Size");
  EXPECT_EQ(model.ComboVideoSize.Items()[1], "128 x 96   (SQCIF)");
  EXPECT_EQ(model.ComboVideoSize.Count(), 23);
  EXPECT_EQ(model.ComboVideoSize.DropDownCount(), 22);
  EXPECT_EQ(model.ComboVideoFramerate.Text(), " Auto");
  EXPECT_EQ(model.ComboVideoBitrate.Text(), "512 Kbps");
  EXPECT_EQ(model.ComboAudioBitrate.Text(), "128 Kbps");
  EXPECT_EQ(model.ComboSamplingRate.Text(), "44100 Hz");
  EXPECT_EQ(model.ComboVideoCodec.Items(), (Texts{"MPEG4", "XVid", "H264"}));
  EXPECT_TRUE(model.ComboAudioCodec.Items().empty());
  EXPECT_EQ(model.ComboAudioChannels.Text(), "Stereo");
  EXPECT_EQ(model.ComboAspectRatio.Items(),
            (Texts{"Original", "4:3 (Standard", "16:9 (Wide Screen)"}));
  EXPECT_EQ(model.ComboLetterBox.Items(), (Texts{"None", "LetterBox"}));
  // Only the letter-box box starts on its second item rather than its first of two.
  EXPECT_EQ(model.ComboLetterBox.Text(), "LetterBox");  // bars by default
  EXPECT_TRUE(model.ComboOutputFormat.Items().empty());
}

}  // namespace
