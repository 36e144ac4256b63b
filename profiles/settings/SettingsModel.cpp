/*
 * Implements the combo box model and gives the settings boxes their starting items and selections.
 */
#include "profiles/settings/SettingsModel.h"

#include <algorithm>
#include <iterator>
#include <utility>

// items_ is filled before SelectRow runs so that it can range-check selectedRow; an out-of-range
// row starts the box with no selection.
ComboBox::ComboBox(std::vector<std::string> items, int selectedRow, int dropDownCount)
    : items_(std::move(items)), dropDownCount_(dropDownCount) {
  SelectRow(selectedRow);
}

std::string ComboBox::Text() const { return selected_ < 0 ? std::string() : items_[selected_]; }

void ComboBox::Clear() {
  items_.clear();
  selected_ = -1;
}

// Each view is copied into an owned string, so the caller's items need not outlive the box.
void ComboBox::SetItems(ItemList items) {
  Clear();
  for (std::string_view item : items) Add(item);
}

void ComboBox::Add(std::string_view item) { items_.emplace_back(item); }

void ComboBox::SelectRow(int row) { selected_ = row >= 0 && row < Count() ? row : -1; }

// std::find returns the first match, so with duplicate items the earliest row is selected.
void ComboBox::SelectText(std::string_view text) {
  auto it = std::find(items_.begin(), items_.end(), text);
  selected_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

namespace {

// Copied from kQualityNames so that both quality boxes list the levels in the presets' row order.
std::vector<std::string> QualityItems() {
  return {std::begin(kQualityNames), std::end(kQualityNames)};
}

}  // namespace

// ComboOutputFormat and ComboAudioCodec start empty and unselected. The selected rows pick "512
// Kbps" in ComboVideoBitrate (row 5), "128 Kbps" in ComboAudioBitrate (row 7), "44100 Hz" (row 5)
// and "Normal" in each quality box (row 2). The size box shows 22 of its 23 rows when dropped
// down.
SettingsModel::SettingsModel()
    : ComboVideoCodec({"MPEG4", "XVid", "H264"}, 0),
      ComboVideoSize({"Original Video Size", "128 x 96   (SQCIF)", "160 x 120 (QVGA)", "176 x 120",
                      "176 x 144 (QCIF)",    "192 x 144",          "208 x 176",        "220 x 176",
                      "240 x 180",           "320 x 200",          "320 x 240 (VGA)",  "352 x 240",
                      "352 x 288 (CIF)",     "480 x 272",          "480 x 360",        "480 x 480",
                      "480 x 576",           "624 x 352",          "640 x 352",        "640 x 480",
                      "704 x 576 (CIF)",     "720 x 480",          "720 x 576"},
                     0, 22),
      ComboVideoBitrate(
          {"128 Kbps", "192 Kbps", "200 Kbps", "216 Kbps", "384 Kbps", "512 Kbps", "640 Kbps",
           "768 Kbps", "1000 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps"},
          5),
      ComboVideoFramerate({" Auto", "10.0 fps", "14.985 fps", "15.0 fps", "23.976 fps", "25.0 fps",
                           "29.97 fps", "30.0 fps"},
                          0),
      ComboAudioBitrate({"32 Kbps", "48 Kbps", "56 Kbps", "64 Kbps", "80 Kbps", "96 Kbps",
                         "112 Kbps", "128 Kbps", "160 Kbps", "192 Kbps"},
                        7),
      ComboSamplingRate(
          {"11025 Hz", "12000 Hz", "16000 Hz", "22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}, 5),
      ComboAudioChannels({"Stereo", "Mono"}, 0),
      // The missing closing parenthesis is the item as users have always seen it.
      ComboAspectRatio({"Original", "4:3 (Standard", "16:9 (Wide Screen)"}, 0),
      // Bars by default: phones and players ignore the shape a file says it has.
      ComboLetterBox({"None", "LetterBox"}, 1),
      ComboVideoQuality(QualityItems(), 2),
      ComboAudioQuality(QualityItems(), 2) {}
