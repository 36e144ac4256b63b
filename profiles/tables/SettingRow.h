#pragma once
// One setting table row as data: what choosing a format does to each settings box.
// The family files hold the rows (SettingTables.h); FillSettings applies one.

#include <array>
#include <cstddef>
#include <string_view>

#include "profiles/settings/SettingsModel.h"

// The setting tables, as the catalogue names them.
enum class SettingTable {
  None,
  ThreeGP,
  IPod,
  AppleTvH264,
  AppleTv,
  IPodTouch,
  IPhone,
  Avi,
  Mov,
  Mp4,
  Mpeg,
  Rm,
  Wmv,
  Swf,
  Flv,
  VideoCd,
  SuperVideoCd,
  Dvd,
  Aac,
  Asf,
  Au,
  M4a,
  Mp3Mp2,
  Ogg,
  Ra,
  Wav,
  Wma,
  ZuneMpeg4,
  ZuneWmv,
  ZuneAvc,
  Psp,
  Ps3,
  Ps3_720p,
  Ps3_1080p,
  ArchosAv500,
  ArchosAv700,
  CreativeZenVision,
  IRiverPmp100,
  BlackBerryMpeg4,
  BlackBerryAvi,
  BlackBerry3gp,
  BlackBerryAmr,
  Mp4H264,
  Mp4H265,
  WebmVp9,
  WebmAv1,
  MkvH264,
  MovProRes,
  Opus,
  Flac,
};

enum class BoxAction {
  Keep,     // the box is not touched
  Fill,     // the items are replaced, then a row is selected
  Select,   // only a row is selected; the items stay
  Empty,    // every item is removed
  Relabel,  // the items are replaced; the selected row stays
};

struct BoxStep {
  BoxAction action = BoxAction::Keep;
  ItemList items{};           // Fill: the new items, unless `single` is given
  std::string_view single{};  // Fill: the one new item
  std::string_view pick{};    // the row with this text ends selected ...
  int pickRow = -1;           // ... or, when `pick` is empty, this row number
};

// Replace the items and select the row reading `pick`.
constexpr BoxStep Fill(ItemList items, std::string_view pick) {
  return {BoxAction::Fill, items, {}, pick, -1};
}
// Replace the items and select a row number; a row the list lacks leaves no selection.
constexpr BoxStep FillAtRow(ItemList items, int row) {
  return {BoxAction::Fill, items, {}, {}, row};
}
// A single item, which is also the selected one.
constexpr BoxStep Only(std::string_view item) { return {BoxAction::Fill, {}, item, item, -1}; }
constexpr BoxStep OnlyAtRow(std::string_view item, int row) {
  return {BoxAction::Fill, {}, item, {}, row};
}
// Keep the items, select the row reading `pick` (for the boxes that are never refilled).
constexpr BoxStep Pick(std::string_view pick) { return {BoxAction::Select, {}, {}, pick, -1}; }
constexpr BoxStep Emptied() { return {BoxAction::Empty, {}, {}, {}, -1}; }
// New texts for the same rows (the quality boxes, whose rows keep their meaning).
constexpr BoxStep Relabel(ItemList items) { return {BoxAction::Relabel, items, {}, {}, -1}; }
constexpr BoxStep Kept() { return {}; }

struct SettingRow {
  SettingTable table = SettingTable::None;
  std::string_view variant{};  // empty for tables without variants
  BoxStep videoCodec{};
  BoxStep audioCodec{};
  BoxStep videoSize{};
  BoxStep videoBitrate{};
  BoxStep frameRate{};
  BoxStep audioBitrate{};
  BoxStep samplingRate{};
  BoxStep audioChannels{};
  BoxStep aspectRatio{};
  // The video quality rows name bit rates for most formats; a format that encodes at a
  // constant quality names what its rows mean.
  BoxStep videoQuality = Relabel(kQualityNames);
};

// A fixed list of item texts, for the lists one table uses alone.
template <std::size_t N>
constexpr std::array<std::string_view, N> MakeItems(std::string_view (&&items)[N]) {
  return std::to_array(items);
}

// An audio format's row: the video boxes are emptied, so the task builder reads them as
// not set; channels and aspect go back to "Stereo" and "Original".
constexpr SettingRow AudioRow(SettingTable table, std::string_view variant, BoxStep codec,
                              BoxStep bitrate, BoxStep samplingRate) {
  return {.table = table,
          .variant = variant,
          .videoCodec = Emptied(),
          .audioCodec = codec,
          .videoSize = Emptied(),
          .videoBitrate = Emptied(),
          .frameRate = Emptied(),
          .audioBitrate = bitrate,
          .samplingRate = samplingRate,
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}
