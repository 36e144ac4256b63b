#pragma once
// The main window's settings boxes as plain data. Each box behaves like a drop-down
// list without free text: its value is the text of the selected row, and removing the
// items also removes the selection. The window's combo boxes are views of this model;
// the catalogue, setting tables, quality presets and the task builder work on it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

using ItemList = std::span<const std::string_view>;

// The quality boxes' rows, best first; the quality presets are by row.
inline constexpr std::string_view kQualityNames[] = {"Highest", "Higher", "Normal", "Lower",
                                                     "Lowest"};

class ComboBox {
 public:
  // The drop-down row count a box has unless its owner sets one.
  static constexpr int kDefaultDropDownCount = 8;

  ComboBox() = default;
  ComboBox(std::vector<std::string> items, int selectedRow,
           int dropDownCount = kDefaultDropDownCount);

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // -1 when no row is selected.
  int SelectedRow() const { return selected_; }
  // The selected item, or empty when no row is selected.
  std::string Text() const;

  // Removes every item; the box then has no selection and an empty text.
  void Clear();
  // Clear, then the given items in order, with no row selected.
  void SetItems(ItemList items);
  void Add(std::string_view item);
  // A row the list does not have leaves the box with no selection.
  void SelectRow(int row);
  // Selects the first row equal to `text`; no selection when there is none.
  void SelectText(std::string_view text);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int rows) { dropDownCount_ = rows; }

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
  bool enabled_ = true;
  int dropDownCount_ = kDefaultDropDownCount;
};

// The main window's conversion settings. A default-constructed model holds the items
// and selections the window starts with; the format list is filled by FillFormatList.
struct SettingsModel {
  SettingsModel();

  ComboBox ComboOutputFormat;
  ComboBox ComboVideoCodec;
  ComboBox ComboAudioCodec;
  ComboBox ComboVideoSize;
  ComboBox ComboVideoBitrate;
  ComboBox ComboVideoFramerate;
  ComboBox ComboAudioBitrate;
  ComboBox ComboSamplingRate;
  ComboBox ComboAudioChannels;
  ComboBox ComboAspectRatio;
  ComboBox ComboLetterBox;
  ComboBox ComboVideoQuality;
  ComboBox ComboAudioQuality;

  // Extension of the chosen catalogue entry ("FLV", "MP4", ...); the list's Output
  // column and the output file names use it.
  std::string OutputLabel;
  // Last row of ComboOutputFormat that held a format; the separator row returns here.
  int LastFormatIndex = 0;
  // The catalogue numbers of the formats the last runs converted to, the latest first.
  std::vector<int> RecentFormats;
};
