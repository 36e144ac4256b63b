#include "tools/BatchSettings.h"

#include <charconv>
#include <functional>

#include "base/Text.h"
#include "profiles/catalogue/FormatList.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "profiles/tables/VolumeTable.h"
#include "tasks/mapping/FrameSizeText.h"
#include "tools/CliArguments.h"

namespace {

using ItemKey = std::function<std::string(std::string_view)>;

// An item's name: lower case, without a remark in parentheses ("4:3 (Standard" is 4:3).
std::string NameKey(std::string_view text) {
  return AsciiLower(Trim(text.substr(0, text.find('('))));
}

// Sizes compare as width x height; "original" stands for the input's own size.
std::string SizeKey(std::string_view text) {
  const std::string lowered = AsciiLower(Trim(text));
  if (lowered == "original") return "original";
  return AsciiLower(FrameSizeText(Trim(text)));
}

// Rates compare as numbers ("15", "15.0 fps" and "15 fps" are one rate).
std::string RateKey(std::string_view text) {
  const std::string trimmed = Trim(text);
  double rate = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), rate);
  if (error != std::errc() || end == trimmed.data()) return AsciiLower(trimmed);
  return std::to_string(rate);
}

void Select(ComboBox& box, const std::string& option, const std::string& value,
            const ItemKey& key) {
  const std::string wanted = key(value);
  for (int row = 0; row < box.Count(); ++row) {
    if (key(box.Items()[row]) == wanted) {
      box.SelectRow(row);
      return;
    }
  }
  std::string valid;
  for (const std::string& item : box.Items()) valid += "\n  " + Trim(item);
  throw CliUsageError(option + " '" + value + "' is not offered for this format; " +
                      (valid.empty() ? "it takes none" : "valid:" + valid));
}

// By caption or short name, in any case.
const CatalogueEntry& FindFormat(const std::string& name) {
  const std::string wanted = AsciiLower(name);
  if (const CatalogueEntry* entry = FindEntryByShortName(wanted)) return *entry;
  for (const CatalogueEntry& entry : kCatalogue) {
    if (HasSettingTable(entry) && AsciiLower(entry.caption) == wanted) return entry;
  }
  throw CliUsageError("no format '" + name + "'; --list-formats lists them");
}

}  // namespace

const CatalogueEntry& ApplyBatchSettings(const BatchOptions& options,
                                         ConversionSettings& settings) {
  SettingsModel& m = settings.model;
  const CatalogueEntry& format = FindFormat(options.format);

  // Formats the list does not offer are chosen as if it did.
  FillFormatList(m);
  m.ComboOutputFormat.SelectText(format.caption);
  if (m.ComboOutputFormat.SelectedRow() < 0) {
    m.ComboOutputFormat.Add(format.caption);
    m.ComboOutputFormat.SelectText(format.caption);
  }
  OutputFormatChanged(m, std::nullopt);
  // The qualities by the names the format gives their rows; choosing a format keeps the
  // rows, so the outcome is the window's, which loads them first.
  if (options.videoQuality)
    Select(m.ComboVideoQuality, "--video-quality", *options.videoQuality, NameKey);
  if (options.audioQuality)
    Select(m.ComboAudioQuality, "--audio-quality", *options.audioQuality, NameKey);
  ApplyQualityPreset(m);

  if (options.size) Select(m.ComboVideoSize, "--size", *options.size, SizeKey);
  if (options.frameRate) Select(m.ComboVideoFramerate, "--fps", *options.frameRate, RateKey);
  if (options.channels) Select(m.ComboAudioChannels, "--channels", *options.channels, NameKey);
  if (options.aspect) Select(m.ComboAspectRatio, "--aspect", *options.aspect, NameKey);
  if (options.letterbox) m.ComboLetterBox.SelectText(*options.letterbox ? "LetterBox" : "None");
  if (options.volumePercent)
    settings.VolumeValue = VolumeAt(*options.volumePercent / kPercentPerVolumePosition).value;
  settings.OverwriteExisting = options.overwrite;
  settings.FilesAtOnce = options.jobs;
  settings.KeepDatesAndTags = options.keepDates;
  settings.KeepStoppedPart = options.keepStoppedPart;
  settings.OutputFolder = options.outputFolder;
  return format;
}

std::string FormatListText(const FormatAvailability* availability) {
  std::string text;
  for (const CatalogueEntry& entry : kCatalogue) {
    if (!HasSettingTable(entry)) continue;
    text += std::string(entry.shortName) + "\t" + std::string(entry.caption);
    if (availability != nullptr && !availability[entry.number].available)
      text += "\tunavailable: " + availability[entry.number].reason;
    text += "\n";
  }
  return text;
}
