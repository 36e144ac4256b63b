/*
 * Lists every output format as a fixed array of 75 entries, built at compile time. Each entry
 * joins a caption shown to the user with the output extension, the setting table and variant that
 * FillSettings applies, and the output filler that RunOutputFiller runs. Lookup goes by caption
 * through FindEntry, so the caption text is the only link from the format box to an entry. Several
 * entries share one table row, and a few reserved ones point at no table and no filler. An entry's
 * number must equal its index; FormatCatalogue.cpp enforces this.
 */
#pragma once
// The output formats the program knows. An entry's number is its position; it picks the
// entry's setting table and output filler. Captions are the lookup key, compared whole
// and case-sensitively.

#include <array>
#include <string_view>

#include "profiles/SettingRow.h"

// Which output filler builds a task's output options for an entry.
enum class OutputFiller { None, Generic, ThreeGP, Apple };

// One format. The caption must match the format list's text exactly. The extension becomes the
// model's OutputLabel. The table and variant together must name a row that some family provides,
// or choosing the format changes no box. The filler picks which OutputFillers slot runs.
struct CatalogueEntry {
  std::string_view caption;
  std::string_view extension;  // upper case, without the dot
  int number;
  SettingTable table;
  std::string_view variant;  // empty for tables without variants
  OutputFiller filler;
};

// Must equal the number of initializers below. With fewer of them, the trailing entries keep
// number 0 and fail the position check; with more, the array does not compile.
inline constexpr int kCatalogueSize = 75;

// Reserved rows (placeholder captions, no table, no filler) keep the numbering of the
// others; they are never offered in the format list.
inline constexpr std::array<CatalogueEntry, kCatalogueSize> kCatalogue = [] {
  using T = SettingTable;
  using F = OutputFiller;
  // Entries that share a table and variant get identical settings. Entries 53 and 54 both apply
  // the PSP row "Good Quality", 58 and 59 apply the same Ps3 row, and 73 reuses the Avi "normal"
  // row of entry 22. Entry 6 applies the IPod "Extra" row with OutputFiller::None, so
  // RunOutputFiller runs nothing for it.
  return std::array<CatalogueEntry, kCatalogueSize>{{
      {"3GP - Mobile Video Format (*.3gp)", "3GP", 0, T::ThreeGP, {}, F::ThreeGP},
      {"3G2 - Mobile Video Format (*.3g2)", "3G2", 1, T::ThreeGP, {}, F::ThreeGP},
      {"345 (*.mp4)", "MP4", 2, T::None, {}, F::None},
      {"iPod (*.mp4)", "MP4", 3, T::IPod, "Normal", F::Apple},
      {"iPod Extra (640 x 480) (*.mp4)", "MP4", 4, T::IPod, "Extra", F::Apple},
      {"iPod Wide Screen (*.mp4)", "MP4", 5, T::IPod, "Wide Screen", F::Apple},
      {"iPod Video For TV (*.mp4)", "MP4", 6, T::IPod, "Extra", F::None},
      {"Apple TV H264 (320 x 240) (*.mp4)", "MP4", 7, T::AppleTvH264, "320 x 240", F::Apple},
      {"Apple TV H264 (640 x 480) (*.mp4)", "MP4", 8, T::AppleTvH264, "640 x 480", F::Apple},
      {"Apple TV H264 (1280 x 720) (*.mp4)", "MP4", 9, T::AppleTvH264, "1280 x 720", F::Apple},
      {"Apple TV (*.mp4)", "MP4", 10, T::AppleTv, "Good", F::Apple},
      {"Apple TV (Normal Quality) (*.mp4)", "MP4", 11, T::AppleTv, "Normal", F::Apple},
      {"Apple TV (High Quality) (*.mp4)", "MP4", 12, T::AppleTv, "Good", F::Apple},
      {"iPod Touch (*.mp4)", "MP4", 13, T::IPodTouch, "Normal", F::None},
      {"iPod Touch Extra (640 x 480) (*.mp4)", "MP4", 14, T::IPodTouch, "Extra", F::None},
      {"iPod Touch Wide Screen (*.mp4)", "MP4", 15, T::IPodTouch, "Wide Screen", F::None},
      {"iPod Touchx", "MP4", 16, T::None, {}, F::None},
      {"iPod Touchy", "MP4", 17, T::None, {}, F::None},
      {"iPhone (*.mp4)", "MP4", 18, T::IPhone, "480 x 320", F::Generic},
      {"iPhone Extra (640 x 480) (*.mp4)", "MP4", 19, T::IPhone, "640 x 480", F::Generic},
      {"iPhone Wide Screen (*.mp4)", "MP4", 20, T::IPhone, "720 x 480", F::Generic},
      {"iphonexxxx", "MP4", 21, T::None, {}, F::None},
      {"AVI - Audio Video Interleave (*.avi)", "AVI", 22, T::Avi, "normal", F::Generic},
      {"AVI - DivX Video (*.avi)", "AVI", 23, T::Avi, "divx", F::Generic},
      {"AVI - XviD Video (*.avi)", "AVI", 24, T::Avi, "xvid", F::Generic},
      {"AVI - Uncompress (*.avi)", "AVI", 25, T::Avi, "uncompress", F::Generic},
      {"MOV - QuickTime Video (*.mov)", "MOV", 26, T::Mov, {}, F::Generic},
      {"MP4 - MPEG4 Video (*.mp4)", "MP4", 27, T::Mp4, {}, F::Generic},
      {"MPEG-1 Movie (*.mpg)", "MPG", 28, T::Mpeg, "mpeg1", F::Generic},
      {"MPEG-2 Movie (*.mpg)", "MPG", 29, T::Mpeg, "mpeg2", F::Generic},
      {"RM - Real Video (*.rm)", "RM", 30, T::Rm, {}, F::Generic},
      {"WMV - Windows Media Video (*.wmv)", "WMV", 31, T::Wmv, {}, F::Generic},
      {"SWF - Flash Swf Video (*.swf)", "SWF", 32, T::Swf, {}, F::Generic},
      {"FLV - Flash Flv Video (*.flv)", "FLV", 33, T::Flv, {}, F::Generic},
      {"Video CD (*.mpg)", "MPG", 34, T::VideoCd, {}, F::Generic},
      {"Super Video CD (*.mpg)", "MPG", 35, T::SuperVideoCd, {}, F::Generic},
      {"DVD - VOB (*.vob)", "VOB", 36, T::Dvd, {}, F::Generic},
      {"AAC - Advance Audio Coding (*.aac)", "AAC", 37, T::Aac, {}, F::Generic},
      {"ASF - Advance Streaming Format (*.asf)", "ASF", 38, T::Asf, {}, F::Generic},
      {"AU - SUN Audio (*.au)", "AU", 39, T::Au, {}, F::Generic},
      {"M4A - Mpeg4 Audio File (*.m4a)", "M4A", 40, T::M4a, {}, F::Generic},
      {"MP3 - Mpeg Layer3 Audio (*.mp3)", "MP3", 41, T::Mp3Mp2, "mp3", F::Generic},
      {"OGG - Ogg Vorbis Audio (*.ogg)", "OGG", 42, T::Ogg, {}, F::Generic},
      {"RA - Real Audio (*.ra)", "RA", 43, T::Ra, {}, F::Generic},
      {"WAV - Waveform Audio (*.wav)", "WAV", 44, T::Wav, {}, F::Generic},
      {"WMA - Windows Media Audio (*.wma)", "WMA", 45, T::Wma, {}, F::Generic},
      {"MP2 - Mpeg Layer2 Audio (*.mp2)", "MP2", 46, T::Mp3Mp2, "mp2", F::Generic},
      {"aaaaaa", "MP4", 47, T::None, {}, F::None},
      {"aaaaaaa", "MP4", 48, T::None, {}, F::None},
      {"Zune Mpeg4 Video (*.mp4)", "MP4", 49, T::ZuneMpeg4, {}, F::Generic},
      {"Zune WMV Windows Media Video (*.wmv)", "WMV", 50, T::ZuneWmv, {}, F::Generic},
      {"Zune Mpeg4 AVC Video (*.mp4)", "MP4", 51, T::ZuneAvc, {}, F::Generic},
      {"Zune - Future Version", "MP4", 52, T::None, {}, F::None},
      {"PSP Video (*.mp4)", "MP4", 53, T::Psp, "Good Quality", F::Generic},
      {"PSP Video - Good Quality (*.mp4)", "MP4", 54, T::Psp, "Good Quality", F::Generic},
      {"PSP Video - Normal Quality (*.mp4)", "MP4", 55, T::Psp, "Normal Quality", F::Generic},
      {"PSP Video - Small File Size (*.mp4)", "MP4", 56, T::Psp, "Small File Size", F::Generic},
      {"PSP - Future Formats", "MP4", 57, T::None, {}, F::None},
      {"PS3 Video (*.mp4)", "MP4", 58, T::Ps3, {}, F::Generic},
      {"PS3 Video(480P) (*.mp4)", "MP4", 59, T::Ps3, {}, F::Generic},
      {"PS3 Video(720P) (*.mp4)", "MP4", 60, T::Ps3_720p, {}, F::Generic},
      {"PS3 Video(1080P) (*.mp4)", "MP4", 61, T::Ps3_1080p, {}, F::Generic},
      {"PS3 - Future Version", "MP4", 62, T::None, {}, F::None},
      {"Archos AV500/GMini402 (*.avi)", "AVI", 63, T::ArchosAv500, {}, F::Generic},
      {"Archos AV700 (*.avi)", "AVI", 64, T::ArchosAv700, {}, F::Generic},
      {"Creative Zen Vision (*.avi)", "AVI", 65, T::CreativeZenVision, {}, F::Generic},
      {"iRiver PMP100 (*.avi)", "AVI", 66, T::IRiverPmp100, {}, F::Generic},
      {"BlackBerry MPEG-4 Video (*.mp4)", "MP4", 67, T::BlackBerryMpeg4, {}, F::Generic},
      {"BlackBerry AVI Video (*.avi)", "AVI", 68, T::BlackBerryAvi, {}, F::Generic},
      {"BlackBerry 3GP Video (*.3gp)", "3GP", 69, T::BlackBerry3gp, {}, F::Generic},
      {"BlackBerry AMR Audio (*.amr)", "AMR", 70, T::BlackBerryAmr, {}, F::Generic},
      {"Xbox360 MPEG4 Video (*.mp4)", "MP4", 71, T::Mp4, {}, F::Generic},
      {"Xbox360 WMV Video (*.wmv)", "WMV", 72, T::Wmv, {}, F::Generic},
      {"Xbox360 AVI Video (*.avi)", "AVI", 73, T::Avi, "normal", F::Generic},
      {"Xbox360 MPEG2 Video (*.mpg)", "MPG", 74, T::Mpeg, "mpeg2", F::Generic},
  }};
}();

// The first entry whose caption equals `caption`, or nullptr.
const CatalogueEntry* FindEntry(std::string_view caption);
