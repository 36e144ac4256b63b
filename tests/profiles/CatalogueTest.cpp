// The format catalogue, the format list and the reaction to a new format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/catalogue/FormatList.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

// One expected catalogue row. Its fields match the CatalogueEntry fields compared in the first
// test. `number` is both the expected entry number and the index used to look that entry up in
// kCatalogue.
struct ExpectedEntry {
  int number;
  std::string caption;
  std::string extension;
  SettingTable table;
  std::string variant;
  OutputFiller filler;
};

using T = SettingTable;
using F = OutputFiller;

// Rows 0 to 82, in number order. The first test asserts that kCatalogue has exactly this many
// entries, so a new catalogue entry needs a row here too. The rows with T::None and F::None (2,
// 16, 17, 21, 47, 48, 52, 57, 62) are the reserved numbers listed in EveryFormatIsInItsGroup.
// Several captions share a table and variant: 4 and 6 are both IPod "Extra", and 71 to 74 reuse
// the Mp4, Wmv, Avi "normal" and Mpeg "mpeg2" settings of 27, 31, 22 and 29.
const std::vector<ExpectedEntry> kExpectedCatalogue = {
    {0, "3GP - Mobile Video Format (*.3gp)", "3GP", T::ThreeGP, "", F::ThreeGP},
    {1, "3G2 - Mobile Video Format (*.3g2)", "3G2", T::ThreeGP, "", F::ThreeGP},
    {2, "345 (*.mp4)", "MP4", T::None, "", F::None},
    {3, "iPod (*.mp4)", "MP4", T::IPod, "Normal", F::Apple},
    {4, "iPod Extra (640 x 480) (*.mp4)", "MP4", T::IPod, "Extra", F::Apple},
    {5, "iPod Wide Screen (*.mp4)", "MP4", T::IPod, "Wide Screen", F::Apple},
    {6, "iPod Video For TV (*.mp4)", "MP4", T::IPod, "Extra", F::Apple},
    {7, "Apple TV H264 (320 x 240) (*.mp4)", "MP4", T::AppleTvH264, "320 x 240", F::Apple},
    {8, "Apple TV H264 (640 x 480) (*.mp4)", "MP4", T::AppleTvH264, "640 x 480", F::Apple},
    {9, "Apple TV H264 (1280 x 720) (*.mp4)", "MP4", T::AppleTvH264, "1280 x 720", F::Apple},
    {10, "Apple TV (*.mp4)", "MP4", T::AppleTv, "Good", F::Apple},
    {11, "Apple TV (Normal Quality) (*.mp4)", "MP4", T::AppleTv, "Normal", F::Apple},
    {12, "Apple TV (High Quality) (*.mp4)", "MP4", T::AppleTv, "Good", F::Apple},
    {13, "iPod Touch (*.mp4)", "MP4", T::IPodTouch, "Normal", F::Apple},
    {14, "iPod Touch Extra (640 x 480) (*.mp4)", "MP4", T::IPodTouch, "Extra", F::Apple},
    {15, "iPod Touch Wide Screen (*.mp4)", "MP4", T::IPodTouch, "Wide Screen", F::Apple},
    {16, "iPod Touchx", "MP4", T::None, "", F::None},
    {17, "iPod Touchy", "MP4", T::None, "", F::None},
    {18, "iPhone (*.mp4)", "MP4", T::IPhone, "480 x 320", F::Generic},
    {19, "iPhone Extra (640 x 480) (*.mp4)", "MP4", T::IPhone, "640 x 480", F::Generic},
    {20, "iPhone Wide Screen (*.mp4)", "MP4", T::IPhone, "720 x 480", F::Generic},
    {21, "iphonexxxx", "MP4", T::None, "", F::None},
    {22, "AVI - Audio Video Interleave (*.avi)", "AVI", T::Avi, "normal", F::Generic},
    {23, "AVI - DivX Video (*.avi)", "AVI", T::Avi, "divx", F::Generic},
    {24, "AVI - XviD Video (*.avi)", "AVI", T::Avi, "xvid", F::Generic},
    {25, "AVI - Uncompress (*.avi)", "AVI", T::Avi, "uncompress", F::Generic},
    {26, "MOV - QuickTime Video (*.mov)", "MOV", T::Mov, "", F::Generic},
    {27, "MP4 - MPEG4 Video (*.mp4)", "MP4", T::Mp4, "", F::Generic},
    {28, "MPEG-1 Movie (*.mpg)", "MPG", T::Mpeg, "mpeg1", F::Generic},
    {29, "MPEG-2 Movie (*.mpg)", "MPG", T::Mpeg, "mpeg2", F::Generic},
    {30, "RM - Real Video (*.rm)", "RM", T::Rm, "", F::Generic},
    {31, "WMV - Windows Media Video (*.wmv)", "WMV", T::Wmv, "", F::Generic},
    {32, "SWF - Flash Swf Video (*.swf)", "SWF", T::Swf, "", F::Generic},
    {33, "FLV - Flash Flv Video (*.flv)", "FLV", T::Flv, "", F::Generic},
    {34, "Video CD (*.mpg)", "MPG", T::VideoCd, "", F::Generic},
    {35, "Super Video CD (*.mpg)", "MPG", T::SuperVideoCd, "", F::Generic},
    {36, "DVD - VOB (*.vob)", "VOB", T::Dvd, "", F::Generic},
    {37, "AAC - Advance Audio Coding (*.aac)", "AAC", T::Aac, "", F::Generic},
    {38, "ASF - Advance Streaming Format (*.asf)", "ASF", T::Asf, "", F::Generic},
    {39, "AU - SUN Audio (*.au)", "AU", T::Au, "", F::Generic},
    {40, "M4A - Mpeg4 Audio File (*.m4a)", "M4A", T::M4a, "", F::Generic},
    {41, "MP3 - Mpeg Layer3 Audio (*.mp3)", "MP3", T::Mp3Mp2, "mp3", F::Generic},
    {42, "OGG - Ogg Vorbis Audio (*.ogg)", "OGG", T::Ogg, "", F::Generic},
    {43, "RA - Real Audio (*.ra)", "RA", T::Ra, "", F::Generic},
    {44, "WAV - Waveform Audio (*.wav)", "WAV", T::Wav, "", F::Generic},
    {45, "WMA - Windows Media Audio (*.wma)", "WMA", T::Wma, "", F::Generic},
    {46, "MP2 - Mpeg Layer2 Audio (*.mp2)", "MP2", T::Mp3Mp2, "mp2", F::Generic},
    {47, "aaaaaa", "MP4", T::None, "", F::None},
    {48, "aaaaaaa", "MP4", T::None, "", F::None},
    {49, "Zune Mpeg4 Video (*.mp4)", "MP4", T::ZuneMpeg4, "", F::Generic},
    {50, "Zune WMV Windows Media Video (*.wmv)", "WMV", T::ZuneWmv, "", F::Generic},
    {51, "Zune Mpeg4 AVC Video (*.mp4)", "MP4", T::ZuneAvc, "", F::Generic},
    {52, "Zune - Future Version", "MP4", T::None, "", F::None},
    {53, "PSP Video (*.mp4)", "MP4", T::Psp, "Good Quality", F::Generic},
    {54, "PSP Video - Good Quality (*.mp4)", "MP4", T::Psp, "Good Quality", F::Generic},
    {55, "PSP Video - Normal Quality (*.mp4)", "MP4", T::Psp, "Normal Quality", F::Generic},
    {56, "PSP Video - Small File Size (*.mp4)", "MP4", T::Psp, "Small File Size", F::Generic},
    {57, "PSP - Future Formats", "MP4", T::None, "", F::None},
    {58, "PS3 Video (*.mp4)", "MP4", T::Ps3, "", F::Generic},
    {59, "PS3 Video(480P) (*.mp4)", "MP4", T::Ps3, "", F::Generic},
    {60, "PS3 Video(720P) (*.mp4)", "MP4", T::Ps3_720p, "", F::Generic},
    {61, "PS3 Video(1080P) (*.mp4)", "MP4", T::Ps3_1080p, "", F::Generic},
    {62, "PS3 - Future Version", "MP4", T::None, "", F::None},
    {63, "Archos AV500/GMini402 (*.avi)", "AVI", T::ArchosAv500, "", F::Generic},
    {64, "Archos AV700 (*.avi)", "AVI", T::ArchosAv700, "", F::Generic},
    {65, "Creative Zen Vision (*.avi)", "AVI", T::CreativeZenVision, "", F::Generic},
    {66, "iRiver PMP100 (*.avi)", "AVI", T::IRiverPmp100, "", F::Generic},
    {67, "BlackBerry MPEG-4 Video (*.mp4)", "MP4", T::BlackBerryMpeg4, "", F::Generic},
    {68, "BlackBerry AVI Video (*.avi)", "AVI", T::BlackBerryAvi, "", F::Generic},
    {69, "BlackBerry 3GP Video (*.3gp)", "3GP", T::BlackBerry3gp, "", F::Generic},
    {70, "BlackBerry AMR Audio (*.amr)", "AMR", T::BlackBerryAmr, "", F::Generic},
    {71, "Xbox360 MPEG4 Video (*.mp4)", "MP4", T::Mp4, "", F::Generic},
    {72, "Xbox360 WMV Video (*.wmv)", "WMV", T::Wmv, "", F::Generic},
    {73, "Xbox360 AVI Video (*.avi)", "AVI", T::Avi, "normal", F::Generic},
    {74, "Xbox360 MPEG2 Video (*.mpg)", "MPG", T::Mpeg, "mpeg2", F::Generic},
    {75, "MP4 - H.264 Video (*.mp4)", "MP4", T::Mp4H264, "", F::Modern},
    {76, "MP4 - H.265 HEVC Video (*.mp4)", "MP4", T::Mp4H265, "", F::Modern},
    {77, "WebM - VP9 Video (*.webm)", "WEBM", T::WebmVp9, "", F::Modern},
    {78, "WebM - AV1 Video (*.webm)", "WEBM", T::WebmAv1, "", F::Modern},
    {79, "MKV - Matroska H.264 Video (*.mkv)", "MKV", T::MkvH264, "", F::Modern},
    {80, "MOV - ProRes 422 for Editing (*.mov)", "MOV", T::MovProRes, "", F::Modern},
    {81, "OPUS - Opus Audio (*.opus)", "OPUS", T::Opus, "", F::Modern},
    {82, "FLAC - Free Lossless Audio (*.flac)", "FLAC", T::Flac, "", F::Modern},
};

// Each entry is read at index `expected.number` and its own `number` is compared too. This also
// proves that the catalogue is stored in number order, with entry n at index n.
TEST(Catalogue, EveryEntryHasItsCaptionExtensionTableAndFiller) {
  // ASSERT rather than EXPECT, because a size mismatch would make the loop below index past the
  // end of kCatalogue.
  ASSERT_EQ(kCatalogue.size(), kExpectedCatalogue.size());
  for (const ExpectedEntry& expected : kExpectedCatalogue) {
    SCOPED_TRACE(expected.number);
    const CatalogueEntry& entry = kCatalogue[expected.number];
    EXPECT_EQ(entry.number, expected.number);
    EXPECT_EQ(entry.caption, expected.caption);
    EXPECT_EQ(entry.extension, expected.extension);
    EXPECT_EQ(entry.table, expected.table);
    EXPECT_EQ(entry.variant, expected.variant);
    EXPECT_EQ(entry.filler, expected.filler);
  }
}

TEST(Catalogue, EveryFormatIsInItsGroup) {
  // Builds an inclusive range. For example, numbers(22, 33) yields the twelve values 22 through
  // 33.
  auto numbers = [](int first, int last) {
    std::vector<int> range;
    for (int n = first; n <= last; ++n) range.push_back(n);
    return range;
  };
  std::vector<int> video = numbers(22, 33);
  // Puts 0 and 1 (3GP, 3G2) in front, giving the 14 video entries {0, 1, 22..33}.
  video.insert(video.begin(), {0, 1});
  const struct {
    FormatGroup group;
    std::vector<int> entries;
    std::string heading;
  } groups[] = {
      {FormatGroup::Reserved, {2, 16, 17, 21, 47, 48, 52, 57, 62}, ""},
      {FormatGroup::Video, video, "Video Formats"},
      {FormatGroup::Audio, numbers(37, 46), "Audio Formats"},
      {FormatGroup::Modern, numbers(75, 82), "Today's Formats"},
  };
  // Marks each number that one of the four listed groups claims, so the loop below can treat every
  // unmarked entry as a device profile.
  std::vector<bool> placed(kCatalogueSize, false);
  for (const auto& g : groups) {
    // The reserved group's heading is the empty string. The other three have their visible heading
    // text.
    EXPECT_EQ(GroupHeading(g.group), g.heading);
    for (int n : g.entries) {
      SCOPED_TRACE(std::string(kCatalogue[n].caption));
      EXPECT_EQ(kCatalogue[n].group, g.group);
      // A setting table exists exactly when the entry is not reserved, so reserved numbers carry
      // no settings.
      EXPECT_EQ(HasSettingTable(kCatalogue[n]), g.group != FormatGroup::Reserved);
      placed[n] = true;
    }
  }
  // Device is checked apart from the other groups because its members are not listed. They are
  // whatever remains: 3–15, 18–20, 34–36, 49–51, 53–56, 58–61 and 63–74.
  EXPECT_EQ(GroupHeading(FormatGroup::Device), "Device Profiles");
  for (const CatalogueEntry& entry : kCatalogue) {
    if (placed[entry.number]) continue;
    SCOPED_TRACE(std::string(entry.caption));
    EXPECT_EQ(entry.group, FormatGroup::Device);
    EXPECT_TRUE(HasSettingTable(entry));
  }
}

// Lookup by short name is an exact, case-sensitive match. "MP3" finds nothing although "mp3" finds
// 41. The bare "mp4" is not a short name of any entry, even though several short names begin with
// it. The empty name finds nothing.
TEST(Catalogue, ShortNamesFindTheirFormat) {
  const struct {
    std::string name;
    int number;  // -1: no entry
  } cases[] = {
      {"mp4-h264", 75}, {"mp4-h265", 76},      {"webm-vp9", 77},  {"webm-av1", 78},
      {"mkv-h264", 79}, {"mov-prores", 80},    {"opus", 81},      {"flac", 82},
      {"mp3", 41},      {"flv", 33},           {"mp4-mpeg4", 27}, {"ipod-extra", 4},
      {"3gp", 0},       {"xbox360-mpeg2", 74}, {"MP3", -1},       {"", -1},
      {"mp4", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CatalogueEntry* entry = FindEntryByShortName(c.name);
    if (c.number < 0) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->number, c.number);
    }
  }
  for (const CatalogueEntry& entry : kCatalogue) {
    SCOPED_TRACE(std::string(entry.caption));
    // Every short name uses only lowercase letters, digits and hyphens. Together with the exact
    // match above, this means any uppercase input never finds an entry.
    for (char c : entry.shortName) EXPECT_TRUE(std::islower(c) || std::isdigit(c) || c == '-');
  }
}

// FindEntry compares the whole caption exactly. A change of case, a trailing space, a doubled
// inner space, or a caption cut short all give nullptr, as does the empty string.
TEST(Catalogue, FindEntryMatchesTheWholeCaptionOnly) {
  const struct {
    std::string caption;
    int number;  // -1: no entry
  } cases[] = {
      {"MPEG-1 Movie (*.mpg)", 28},
      {"Xbox360 MPEG2 Video (*.mpg)", 74},
      {"mpeg-1 movie (*.mpg)", -1},
      {"MPEG-1 Movie (*.mpg) ", -1},
      {"MPEG-1  Movie (*.mpg)", -1},
      {"MPEG-1 Movie", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const CatalogueEntry* entry = FindEntry(c.caption);
    if (c.number < 0) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->number, c.number);
    }
  }
}

// The first thirteen rows of the list, in this order. They are twelve formats plus a separator
// made of 14 spaces and 41 hyphens at index 2. A kept choice from 0 to 12 is read as one of these
// rows; see AKeptChoiceSelectsTheSameFormatInEveryVersion.
const std::vector<std::string> kOfferedRows = {
    "FLV - Flash Flv Video (*.flv)",
    "SWF - Flash Swf Video (*.swf)",
    std::string(14, ' ') + std::string(41, '-'),
    "3GP - Mobile Video Format (*.3gp)",
    "3G2 - Mobile Video Format (*.3g2)",
    "AVI - Audio Video Interleave (*.avi)",
    "AVI - DivX Video (*.avi)",
    "MOV - QuickTime Video (*.mov)",
    "MP4 - MPEG4 Video (*.mp4)",
    "MPEG-1 Movie (*.mpg)",
    "MPEG-2 Movie (*.mpg)",
    "RM - Real Video (*.rm)",
    "WMV - Windows Media Video (*.wmv)",
};
// Index of the separator within kOfferedRows. When a recent group sits above it, the row shifts
// down by the group's size.
constexpr int kSeparatorRow = 2;

TEST(FormatList, KeepsTheOriginalRowsThenEveryGroupUnderItsHeading) {
  SettingsModel model;
  FillFormatList(model);
  FillFormatList(model);  // a second fill replaces, never appends
  const std::vector<std::string>& rows = model.ComboOutputFormat.Items();
  // Strictly greater, because the grouped rows must follow the original thirteen.
  ASSERT_GT(rows.size(), kOfferedRows.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + kOfferedRows.size()),
            kOfferedRows);
  // After a fill, the drop-down shows every row at once.
  EXPECT_EQ(model.ComboOutputFormat.DropDownCount(), model.ComboOutputFormat.Count());
  // A first start offers today's common format; a row that cannot be chosen returns to
  // the first.
  EXPECT_EQ(model.ComboOutputFormat.Text(), "MP4 - H.264 Video (*.mp4)");
  // LastFormatIndex is 0, the first original row, even though the shown text is the H.264 row
  // further down.
  EXPECT_EQ(model.LastFormatIndex, 0);

  // After the original rows: each group's formats, in catalogue order, under its heading;
  // every format with a setting table exactly once, no reserved row.
  std::vector<std::string> headings;
  // `listed` counts each entry's rows across the whole list, original rows included. `last` holds
  // the highest entry number seen so far per group, indexed by the group's integer value.
  std::vector<int> listed(kCatalogueSize, 0);
  std::vector<int> last(kCatalogueSize, -1);
  // Reserved stands for "not yet known" after each heading. The first format row under a heading
  // then fixes which group that heading introduces.
  FormatGroup group = FormatGroup::Reserved;
  for (size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(rows[row]);
    // Headings are only looked for past the original rows, since those thirteen hold no heading.
    if (row >= kOfferedRows.size() && KindOfRow(rows[row]) == FormatRow::Heading) {
      headings.push_back(rows[row]);
      group = FormatGroup::Reserved;
      continue;
    }
    // The separator is skipped before FindEntry, because its text matches no caption.
    if (row == kSeparatorRow) continue;
    const CatalogueEntry* entry = FindEntry(rows[row]);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(HasSettingTable(*entry));
    ++listed[entry->number];
    // Original rows count towards `listed` but are not checked for grouping or order.
    if (row < kOfferedRows.size()) continue;
    if (group == FormatGroup::Reserved) group = entry->group;
    EXPECT_EQ(entry->group, group);
    EXPECT_EQ(GroupHeading(group), headings.back());
    // Strictly rising numbers within a group prove catalogue order and rule out a repeat inside
    // the group.
    EXPECT_GT(entry->number, last[static_cast<int>(group)]);
    last[static_cast<int>(group)] = entry->number;
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"Video Formats", "Device Profiles", "Audio Formats",
                                                "Today's Formats"}));
  for (const CatalogueEntry& entry : kCatalogue) {
    SCOPED_TRACE(std::string(entry.caption));
    // Because the original rows were counted as well, exactly one occurrence means the groups
    // leave out any format already among the original twelve. For example, DivX (23) appears only
    // at row 6, while XviD (24) appears under Video Formats.
    EXPECT_EQ(listed[entry.number], HasSettingTable(entry) ? 1 : 0);
  }
  // The last nine rows are the Today's Formats heading and entries 75 to 82. None of these is
  // among the original rows, so all eight are listed there.
  const std::vector<std::string> tail(rows.end() - 9, rows.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{
                "Today's Formats", "MP4 - H.264 Video (*.mp4)", "MP4 - H.265 HEVC Video (*.mp4)",
                "WebM - VP9 Video (*.webm)", "WebM - AV1 Video (*.webm)",
                "MKV - Matroska H.264 Video (*.mkv)", "MOV - ProRes 422 for Editing (*.mov)",
                "OPUS - Opus Audio (*.opus)", "FLAC - Free Lossless Audio (*.flac)"}));
}

TEST(FormatList, ChangeSetsLabelSettingsRowCountAndLastIndex) {
  SettingsModel model;
  FillFormatList(model);
  // Choosing DivX sets the label to the entry's extension and fills each codec box with one item.
  EXPECT_EQ(Choose(model, "AVI - DivX Video (*.avi)"), FormatChange::Applied);
  EXPECT_EQ(model.OutputLabel, "AVI");
  EXPECT_EQ(model.ComboVideoCodec.Items(), std::vector<std::string>{"MPEG4"});
  EXPECT_EQ(model.ComboAudioCodec.Items(), std::vector<std::string>{"mp3"});
  // 6 is DivX's row in kOfferedRows.
  EXPECT_EQ(model.LastFormatIndex, 6);
  // After Choose the drop-down count is kDefaultFormatRows. An explicit 40 given to
  // OutputFormatChanged below sets it to 40 instead.
  EXPECT_EQ(model.ComboOutputFormat.DropDownCount(), kDefaultFormatRows);

  model.ComboOutputFormat.SelectText("MPEG-1 Movie (*.mpg)");
  OutputFormatChanged(model, 40);
  EXPECT_EQ(model.OutputLabel, "MPG");
  EXPECT_EQ(model.ComboOutputFormat.DropDownCount(), 40);
  // MPEG-1 is row 9 of the original rows.
  EXPECT_EQ(model.LastFormatIndex, 9);
}

TEST(FormatList, RowsThatCannotBeChosenPutThePreviousFormatBack) {
  // A format the libraries cannot make is one of them.
  const FormatCheck withoutAv1 = [](const CatalogueEntry& entry) {
    return entry.shortName != "webm-av1";
  };
  SettingsModel list;
  FillFormatList(list);
  // The separator is taken by index from a filled list, because its text is built, not spelled
  // out.
  std::vector<std::string> unchoosable{list.ComboOutputFormat.Items()[kSeparatorRow],
                                       "WebM - AV1 Video (*.webm)"};
  for (const std::string& row : list.ComboOutputFormat.Items()) {
    if (KindOfRow(row) == FormatRow::Heading) unchoosable.push_back(row);
  }
  // Six rows: the separator, the AV1 row and four headings. A fresh fill therefore has no Recently
  // Used heading.
  ASSERT_EQ(unchoosable.size(), 6u);
  for (const std::string& row : unchoosable) {
    SCOPED_TRACE(row);
    SettingsModel model;
    FillFormatList(model);
    Choose(model, "MP4 - MPEG4 Video (*.mp4)");
    model.ComboVideoSize.SelectText("640 x 480");
    // A whole copy of the model, so each restored field can be compared with its value before the
    // change.
    const SettingsModel before = model;

    model.ComboOutputFormat.SelectText(row);
    // Restored means the previous format comes back with its label, the chosen video size, the
    // codec list and the drop-down count, all as they were before the unchoosable row was
    // selected.
    EXPECT_EQ(OutputFormatChanged(model, std::nullopt, withoutAv1), FormatChange::Restored);

    EXPECT_EQ(model.ComboOutputFormat.Text(), "MP4 - MPEG4 Video (*.mp4)");
    EXPECT_EQ(model.LastFormatIndex, before.LastFormatIndex);
    EXPECT_EQ(model.OutputLabel, "MP4");
    EXPECT_EQ(model.ComboVideoSize.Text(), "640 x 480");
    EXPECT_EQ(model.ComboVideoCodec.Items(), before.ComboVideoCodec.Items());
    EXPECT_EQ(model.ComboOutputFormat.DropDownCount(), before.ComboOutputFormat.DropDownCount());
  }

  SettingsModel model;
  FillFormatList(model);
  model.ComboOutputFormat.SelectText("WebM - VP9 Video (*.webm)");
  // VP9 passes the same check and is applied, so the check blocks only the format it names.
  EXPECT_EQ(OutputFormatChanged(model, std::nullopt, withoutAv1), FormatChange::Applied);
  EXPECT_EQ(model.OutputLabel, "WEBM");
}

TEST(FormatList, AKeptChoiceSelectsTheSameFormatInEveryVersion) {
  // A stored value is read in three ways: 0 to 12 as original rows, 13 to 999 as no row, and 1000
  // plus n as catalogue entry n. Reserved numbers and numbers past the catalogue select nothing.
  const struct {
    int stored;
    std::string shown;  // "": no selection
  } cases[] = {
      // Rows of the original list, as every version kept them.
      {0, "FLV - Flash Flv Video (*.flv)"},
      {6, "AVI - DivX Video (*.avi)"},
      {12, "WMV - Windows Media Video (*.wmv)"},
      // Rows past the original list were never kept: as ever, they select nothing.
      {13, ""},
      {40, ""},
      {999, ""},
      // The later rows by catalogue number.
      {1000 + 75, "MP4 - H.264 Video (*.mp4)"},
      {1000 + 41, "MP3 - Mpeg Layer3 Audio (*.mp3)"},
      {1000 + 24, "AVI - XviD Video (*.avi)"},
      {1000 + 4, "iPod Extra (640 x 480) (*.mp4)"},
      {1000 + 2, ""},  // a reserved row, never listed
      {1000 + kCatalogueSize, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SettingsModel model;
    FillFormatList(model);
    // A selection is made first, so that an empty result shows the selection was cleared rather
    // than left alone.
    model.ComboOutputFormat.SelectRow(5);
    SelectStoredFormat(model.ComboOutputFormat, c.stored);
    EXPECT_EQ(model.ComboOutputFormat.Text(), c.shown);
  }
  SettingsModel model;
  FillFormatList(model);
  model.ComboOutputFormat.SelectRow(5);
  SelectStoredFormat(model.ComboOutputFormat, -1);
  // Unlike 13 or 999, which clear the selection, a negative stored value leaves row 5 selected.
  EXPECT_EQ(model.ComboOutputFormat.SelectedRow(), 5) << "a negative value changes nothing";

  // What is kept reads back as the same row; the original rows keep their number.
  for (int row = -1; row < model.ComboOutputFormat.Count(); ++row) {
    model.ComboOutputFormat.SelectRow(row);
    // Headings and the separator are skipped; every format row and the empty selection are
    // checked.
    if (row >= 0 && KindOfRow(model.ComboOutputFormat.Text()) != FormatRow::Format) continue;
    SCOPED_TRACE(model.ComboOutputFormat.Text());
    const int stored = StoredFormatIndex(model.ComboOutputFormat);
    // Original rows store their own row number. Every later row stores a value in the
    // catalogue-number range.
    if (row < kOriginalFormatRows) {
      EXPECT_EQ(stored, row);
    } else {
      EXPECT_GE(stored, kStoredCatalogueBase);
    }
    SettingsModel fresh;
    FillFormatList(fresh);
    // A fresh fill starts with a row selected, and a negative stored value changes nothing. So the
    // fresh selection is cleared by hand before the -1 case is compared.
    if (row < 0) fresh.ComboOutputFormat.SelectRow(-1);
    SelectStoredFormat(fresh.ComboOutputFormat, stored);
    EXPECT_EQ(fresh.ComboOutputFormat.SelectedRow(), row);
  }
}

// The formats chosen last head the list, the latest first, five at most, each once; the
// rows below keep their order and what is kept of a choice does not change.
TEST(FormatList, TheFormatsChosenLastHeadTheList) {
  // Dereferences the lookup directly, so every name used in the cases must exist.
  const auto entry = [](std::string_view name) { return *FindEntryByShortName(name); };
  const struct {
    std::vector<const char*> chosen;  // in turn
    std::vector<const char*> recent;  // the group's formats, top down
  } cases[] = {
      {{}, {}},
      {{"webm-vp9"}, {"webm-vp9"}},
      {{"flv", "mp3", "flv"}, {"flv", "mp3"}},
      {{"flv", "swf", "mp3", "wav", "mov", "webm-av1"}, {"webm-av1", "mov", "wav", "mp3", "swf"}},
  };
  for (const auto& c : cases) {
    SettingsModel model;
    FillFormatList(model);
    // The list before any choice. The final list must be exactly the recent group followed by
    // these rows, unchanged.
    const std::vector<std::string> below = model.ComboOutputFormat.Items();
    for (const char* name : c.chosen) {
      Choose(model, std::string(entry(name).caption));
      NoteRecentFormat(model, entry(name));
      ShowRecentFormats(model);
      SCOPED_TRACE(name);
      EXPECT_EQ(model.ComboOutputFormat.Text(), entry(name).caption);
      // Row 0 is the Recently Used heading, so the latest choice sits at row 1, and
      // LastFormatIndex follows it.
      EXPECT_EQ(model.ComboOutputFormat.SelectedRow(), 1) << "shown in the group";
      EXPECT_EQ(model.LastFormatIndex, 1);
    }
    std::vector<std::string> expected;
    // The heading is added only when at least one format was chosen.
    if (!c.recent.empty()) expected.push_back("Recently Used");
    for (const char* name : c.recent) expected.emplace_back(entry(name).caption);
    expected.insert(expected.end(), below.begin(), below.end());
    EXPECT_EQ(model.ComboOutputFormat.Items(), expected);
    if (!c.recent.empty()) {
      EXPECT_EQ(KindOfRow(expected[0]), FormatRow::Heading);
    }

    // Whatever is shown is kept as without the group, and comes back.
    for (int row = -1; row < model.ComboOutputFormat.Count(); ++row) {
      model.ComboOutputFormat.SelectRow(row);
      const std::string shown = model.ComboOutputFormat.Text();
      if (row >= 0 && KindOfRow(shown) == FormatRow::Heading) continue;
      SCOPED_TRACE(shown);
      // A recent row and its twin further down share one caption. Storing it must give the same
      // value as the plain list gives for that caption, so the group never changes what is kept.
      const int stored = StoredFormatIndex(model.ComboOutputFormat);
      SettingsModel plain;
      FillFormatList(plain);
      plain.ComboOutputFormat.SelectText(shown);
      // A plain list's separator is selected by its index rather than by its text.
      if (KindOfRow(shown) == FormatRow::Separator)
        plain.ComboOutputFormat.SelectRow(kSeparatorRow);
      if (row < 0) plain.ComboOutputFormat.SelectRow(-1);
      EXPECT_EQ(stored, StoredFormatIndex(plain.ComboOutputFormat));
      SettingsModel again = model;
      again.ComboOutputFormat.SelectRow(-1);
      // Restoring into a copy with no selection must show the same text. The row may be the twin
      // below instead, which is why text, not row, is compared.
      SelectStoredFormat(again.ComboOutputFormat, stored);
      EXPECT_EQ(again.ComboOutputFormat.Text(), shown);
    }
  }
}

// The separator with the recent group above it returns to the first of the original rows.
TEST(FormatList, SeparatorBelowTheRecentGroupReturnsToTheFirstRow) {
  SettingsModel model;
  // One recent entry set before the fill gives a heading row and one format row on top, shifting
  // every original row down by 2.
  model.RecentFormats = {FindEntryByShortName("mp3")->number};
  FillFormatList(model);
  // The separator is now at row 4. Choosing it returns to row 2, the first original row (FLV), not
  // to row 0, which is the group's heading.
  ChooseRow(model, 2 + kSeparatorRow);
  EXPECT_EQ(model.ComboOutputFormat.SelectedRow(), 2);
  EXPECT_EQ(model.ComboOutputFormat.Text(), "FLV - Flash Flv Video (*.flv)");
}

TEST(FormatList, SeparatorBeforeAnyChangeReturnsToTheFirstRow) {
  SettingsModel model;
  FillFormatList(model);
  ChooseRow(model, kSeparatorRow);
  // Without a recent group the first original row is row 0.
  EXPECT_EQ(model.ComboOutputFormat.SelectedRow(), 0);
}

TEST(FormatList, CaptionMatchingNoEntryLeavesLabelAndSettingsAlone) {
  SettingsModel model;
  FillFormatList(model);
  Choose(model, "FLV - Flash Flv Video (*.flv)");
  const SettingsModel before = model;
  // The only caption left differs from the FLV caption in case alone ("FLV" versus "Flv").
  // FindEntry's exact match therefore finds nothing.
  model.ComboOutputFormat.SetItems(std::vector<std::string_view>{"FLV - Flash FLV Video (*.flv)"});
  model.ComboOutputFormat.SelectRow(0);

  // With no entry found, SelectFormat returns nullptr and leaves the label and the bitrate box as
  // they were before.
  EXPECT_EQ(SelectFormat(model), nullptr);
  EXPECT_EQ(model.OutputLabel, "FLV");
  EXPECT_EQ(model.ComboVideoBitrate.Items(), before.ComboVideoBitrate.Items());
  EXPECT_EQ(model.ComboVideoBitrate.Text(), before.ComboVideoBitrate.Text());
}

TEST(AudioOnly, ElevenCaptionsDisableTheThreeVideoBoxes) {
  const std::vector<std::string> audioOnly = {"AU - SUN Audio (*.au)",
                                              "M4A - Mpeg4 Audio File (*.m4a)",
                                              "OGG - Ogg Vorbis Audio (*.ogg)",
                                              "RA - Real Audio (*.ra)",
                                              "WAV - Waveform Audio (*.wav)",
                                              "WMA - Windows Media Audio (*.wma)",
                                              "MP2 - Mpeg Layer2 Audio (*.mp2)",
                                              "AAC - Advance Audio Coding (*.aac)",
                                              "MP3 - Mpeg Layer3 Audio (*.mp3)",
                                              "OPUS - Opus Audio (*.opus)",
                                              "FLAC - Free Lossless Audio (*.flac)"};
  // Checks both ways for every entry: these eleven captions are audio-only and no other entry is.
  // For example, ASF (38) in the audio group and BlackBerry AMR Audio (70) are not audio-only.
  for (const CatalogueEntry& entry : kCatalogue) {
    SCOPED_TRACE(std::string(entry.caption));
    const bool expected =
        std::find(audioOnly.begin(), audioOnly.end(), entry.caption) != audioOnly.end();
    EXPECT_EQ(entry.AudioOnly(), expected);
  }
}

TEST(AudioOnly, VideoFormatAfterMp3EnablesTheVideoBoxesAgain) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  // An audio-only format disables only video quality, size and frame rate. Audio quality and video
  // bitrate stay enabled.
  Choose(model, "MP3 - Mpeg Layer3 Audio (*.mp3)");
  EXPECT_FALSE(model.ComboVideoQuality.Enabled());
  EXPECT_FALSE(model.ComboVideoSize.Enabled());
  EXPECT_FALSE(model.ComboVideoFramerate.Enabled());
  EXPECT_TRUE(model.ComboAudioQuality.Enabled());
  EXPECT_TRUE(model.ComboVideoBitrate.Enabled());

  // Choosing a video format afterwards enables all three again.
  Choose(model, "FLV - Flash Flv Video (*.flv)");
  EXPECT_TRUE(model.ComboVideoQuality.Enabled());
  EXPECT_TRUE(model.ComboVideoSize.Enabled());
  EXPECT_TRUE(model.ComboVideoFramerate.Enabled());
}

TEST(AudioOnly, ReenablingAfterAConversionIsUndoneForAnAudioFormat) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, "WAV - Waveform Audio (*.wav)");
  model.ComboVideoSize.SetEnabled(true);  // the window re-enables every control
  // Reapplying after the controls were re-enabled disables the video size box again, because WAV
  // is still the chosen format.
  ApplyAudioOnlyControls(model);
  EXPECT_FALSE(model.ComboVideoSize.Enabled());
}

TEST(OutputFiller, EachEntryNamesItsKindOfFiller) {
  const struct {
    int entry;
    OutputFiller kind;
  } cases[] = {
      {0, F::ThreeGP},  {1, F::ThreeGP},  {3, F::Apple},    {9, F::Apple},    {12, F::Apple},
      {6, F::Apple},    {13, F::Apple},   {2, F::None},     {18, F::Generic}, {33, F::Generic},
      {41, F::Generic}, {70, F::Generic}, {74, F::Generic}, {75, F::Modern},  {82, F::Modern},
  };
  // Spot checks the filler kind, independently of the full table above. Entry 6 is Apple although
  // its caption differs from the other iPod rows, and iPhone entry 18 is Generic.
  for (const auto& c : cases) EXPECT_EQ(kCatalogue[c.entry].filler, c.kind) << c.entry;
}

}  // namespace
