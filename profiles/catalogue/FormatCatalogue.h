/*
 * Describes every output format in one compile-time table, together with the small types that
 * classify its entries. An immediately invoked lambda builds kCatalogue, so the whole array stays
 * constexpr. Static asserts in FormatCatalogue.cpp check its numbering, short names, original rows
 * and encoder needs while compiling. FindEntry and FindEntryByShortName scan the array front to
 * back and return pointers into it. GroupHeading gives the text a list shows above each group.
 */
#pragma once
// The output formats the program knows. An entry's number is its position; it picks the
// entry's setting table and output filler. Captions are the lookup key, compared whole
// and case-sensitively.

#include <array>
#include <string_view>

#include "profiles/tables/SettingRow.h"

// Which output filler builds a task's output options for an entry.
enum class OutputFiller { None, Generic, ThreeGP, Apple, Modern };

// Where an entry belongs in a list of formats by kind.
enum class FormatGroup {
  // Reserved exactly when an entry has no setting table, as ShortNamesAreUnique checks;
  // GroupHeading gives it empty text.
  Reserved,  // a placeholder row, never offered
  // Holds 3GP, 3G2, AVI, MOV, MP4, MPEG, RM, WMV, SWF and FLV. This includes AVI variants that
  // have no original row, such as XviD and Uncompress.
  Video,     // Flash and the other video formats of the original list
  // Also holds Video CD, Super Video CD and DVD, and the Xbox360 entries, which reuse the Mp4,
  // Wmv, Avi and Mpeg tables.
  Device,    // players, phones, consoles and discs
  // The older sound formats plus ASF, which sits here yet is marked kWithPicture and has no video
  // encoder.
  Audio,
  // Numbers 75 to 82, all using the Modern filler, including the sound-only OPUS and FLAC.
  Modern,  // today's codecs and containers
};

// An encoder a format needs: as the engine is given it, and as the settings show it.
struct EncoderNeed {
  // The engine's name, such as "libx264" or "libopus". For entries with a table, the video encoder
  // is empty exactly on sound-only entries and on ASF and BlackBerry AMR. NeedsFitPictures checks
  // this, exempting those two, and also requires every such entry to have an audio encoder.
  // Reserved rows leave both empty.
  std::string_view encoder;  // empty: the format needs none of this kind
  // The PS3 entries' "H264" and "mpeg4aac" match the codec text their setting rows offer; today's
  // formats use readable names such as "ProRes 422".
  std::string_view shown;    // "AV1", for the reason a format cannot be made
};

// Whether a format writes pictures: sound-only formats turn the video boxes off.
enum PictureOrSound : bool { kWithPicture = false, kSoundOnly = true };

// The row of a format in the original list, which kept choices count by; the others are
// listed after it, under their group.
inline constexpr int kNotListedFirst = -1;

// One format: how it is shown and looked up, which setting row and output filler build its task,
// where format lists place it, and what encoders it needs. Every entry lives in kCatalogue, so
// pointers the lookups return stay valid for the life of the program.
struct CatalogueEntry {
  // Each of the 83 captions differs, so FindEntry's first match is the only one.
  // AudioOnlyFormats.cpp compares the format box's text against its own copy of the sound-only
  // captions, which must stay character for character the same.
  std::string_view caption;
  // Shared by many entries: all nine reserved rows carry "MP4", as do most device entries.
  std::string_view extension;  // upper case, without the dot; picks the muxer
  // Equals the entry's index in kCatalogue, which NumbersArePositions checks. Numbers 0 to 74 are
  // the original ones and 75 to 82 today's formats, so a new format goes at the end, takes the
  // next number and raises kCatalogueSize.
  int number;
  // Table and variant together do not identify an entry: numbers 4 and 6 both use IPod "Extra", 10
  // and 12 use AppleTv "Good", and 27 and 71 both use Mp4. None marks a reserved row.
  SettingTable table;
  // Matches a row's variant text in a table that has several rows, e.g. "Small File Size" for the
  // PSP rows. It is empty where the table has a single row, as with Ps3, whose 720p and 1080p
  // forms are separate tables.
  std::string_view variant;  // empty for tables without variants
  // None only on reserved rows; ThreeGP on numbers 0 and 1; Apple on the iPod, Apple TV and iPod
  // Touch entries but not the iPhone ones; Modern on 75 to 82; Generic elsewhere.
  OutputFiller filler;
  // Reserved exactly when the table is None, as ShortNamesAreUnique checks; otherwise it picks the
  // heading the entry is listed under.
  FormatGroup group;
  // Unique among all entries and empty exactly on reserved rows, both checked at compile time.
  // FindEntryByShortName compares it whole, e.g. "psp-small", and skips reserved rows.
  std::string_view shortName;  // lower case, for the command line; empty for reserved rows
  // kSoundOnly on eleven entries, the same captions AudioOnlyFormats.cpp lists. ASF and BlackBerry
  // AMR keep kWithPicture despite having no video encoder, so their video boxes stay on.
  PictureOrSound writes;
  // Rows 0 to 12 of the original list, checked by OriginalRowsAreWhole: every row except
  // kSeparatorRow holds exactly one entry, and no entry claims a higher row. FLV, number 33, has
  // row 0, and SWF, number 32, has row 1, so row order differs from number order.
  int originalRow;  // kNotListedFirst for formats after the original list
  // What the format asks of the media libraries with its own settings; the muxer is the
  // one its extension picks.
  EncoderNeed video;
  // Every entry with a setting table needs one, e.g. {"libopus", "Opus"} for the WebM and OPUS
  // entries.
  EncoderNeed audio;

  // Reads only writes, so ASF and BlackBerry AMR return false even though their video encoder is
  // empty.
  constexpr bool AudioOnly() const { return writes == kSoundOnly; }
};

// Entries with a setting table are the formats a user can choose.
constexpr bool HasSettingTable(const CatalogueEntry& entry) {
  // False exactly on Reserved rows, the ones with an empty short name, as the compile-time checks
  // require.
  return entry.table != SettingTable::None;
}

// The heading a list shows over a group's formats.
constexpr std::string_view GroupHeading(FormatGroup group) {
  // Covers all five groups; Reserved gets empty text because it is never listed.
  switch (group) {
    case FormatGroup::Reserved:
      return {};
    case FormatGroup::Video:
      return "Video Formats";
    case FormatGroup::Device:
      return "Device Profiles";
    case FormatGroup::Audio:
      return "Audio Formats";
    case FormatGroup::Modern:
      return "Today's Formats";
  }
  // Reached only for a value outside the five enumerators, which likewise gets empty text.
  return {};
}

// The original list: Flash, its separator, the other video formats. Their row numbers
// are kept between runs and must not move.
inline constexpr int kOriginalFormatRows = 13;
// Row 2 lies between SWF at row 1 and 3GP at row 3; OriginalRowsAreWhole requires that no entry
// claim it.
inline constexpr int kSeparatorRow = 2;

// Numbers 0 to 74 are the original catalogue's; today's formats follow, so that no
// stored number moves.
inline constexpr int kCatalogueSize = 83;

// Reserved rows (placeholder captions, no table, no filler) keep the numbering of the
// others; they are never offered in the format list.
inline constexpr std::array<CatalogueEntry, kCatalogueSize> kCatalogue = [] {
  using T = SettingTable;
  using F = OutputFiller;
  using G = FormatGroup;
  // One entry in three lines: its name; its table and filler; what it needs.
  // clang-format off
  return std::array<CatalogueEntry, kCatalogueSize>{{
      {"3GP - Mobile Video Format (*.3gp)", "3GP", 0,
       T::ThreeGP, {}, F::ThreeGP, G::Video, "3gp",
       kWithPicture, 3, {"mpeg4", "MPEG4"}, {"libamr_nb", "amr_nb"}},
      {"3G2 - Mobile Video Format (*.3g2)", "3G2", 1,
       T::ThreeGP, {}, F::ThreeGP, G::Video, "3g2",
       kWithPicture, 4, {"mpeg4", "MPEG4"}, {"libamr_nb", "amr_nb"}},
      {"345 (*.mp4)", "MP4", 2,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"iPod (*.mp4)", "MP4", 3,
       T::IPod, "Normal", F::Apple, G::Device, "ipod",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Extra (640 x 480) (*.mp4)", "MP4", 4,
       T::IPod, "Extra", F::Apple, G::Device, "ipod-extra",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Wide Screen (*.mp4)", "MP4", 5,
       T::IPod, "Wide Screen", F::Apple, G::Device, "ipod-wide",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Video For TV (*.mp4)", "MP4", 6,
       T::IPod, "Extra", F::Apple, G::Device, "ipod-tv",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV H264 (320 x 240) (*.mp4)", "MP4", 7,
       T::AppleTvH264, "320 x 240", F::Apple, G::Device, "appletv-h264-320",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV H264 (640 x 480) (*.mp4)", "MP4", 8,
       T::AppleTvH264, "640 x 480", F::Apple, G::Device, "appletv-h264-640",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV H264 (1280 x 720) (*.mp4)", "MP4", 9,
       T::AppleTvH264, "1280 x 720", F::Apple, G::Device, "appletv-h264-1280",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV (*.mp4)", "MP4", 10,
       T::AppleTv, "Good", F::Apple, G::Device, "appletv",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV (Normal Quality) (*.mp4)", "MP4", 11,
       T::AppleTv, "Normal", F::Apple, G::Device, "appletv-normal",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"Apple TV (High Quality) (*.mp4)", "MP4", 12,
       T::AppleTv, "Good", F::Apple, G::Device, "appletv-high",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Touch (*.mp4)", "MP4", 13,
       T::IPodTouch, "Normal", F::Apple, G::Device, "ipod-touch",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Touch Extra (640 x 480) (*.mp4)", "MP4", 14,
       T::IPodTouch, "Extra", F::Apple, G::Device, "ipod-touch-extra",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Touch Wide Screen (*.mp4)", "MP4", 15,
       T::IPodTouch, "Wide Screen", F::Apple, G::Device, "ipod-touch-wide",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPod Touchx", "MP4", 16,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"iPod Touchy", "MP4", 17,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"iPhone (*.mp4)", "MP4", 18,
       T::IPhone, "480 x 320", F::Generic, G::Device, "iphone",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPhone Extra (640 x 480) (*.mp4)", "MP4", 19,
       T::IPhone, "640 x 480", F::Generic, G::Device, "iphone-extra",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iPhone Wide Screen (*.mp4)", "MP4", 20,
       T::IPhone, "720 x 480", F::Generic, G::Device, "iphone-wide",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"iphonexxxx", "MP4", 21,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"AVI - Audio Video Interleave (*.avi)", "AVI", 22,
       T::Avi, "normal", F::Generic, G::Video, "avi",
       kWithPicture, 5, {"mpeg4", "MPEG4"}, {"pcm_s16le", "pcm_s16le"}},
      {"AVI - DivX Video (*.avi)", "AVI", 23,
       T::Avi, "divx", F::Generic, G::Video, "avi-divx",
       kWithPicture, 6, {"mpeg4", "MPEG4"}, {"libmp3lame", "mp3"}},
      {"AVI - XviD Video (*.avi)", "AVI", 24,
       T::Avi, "xvid", F::Generic, G::Video, "avi-xvid",
       kWithPicture, kNotListedFirst, {"libxvid", "XVID"}, {"libmp3lame", "mp3"}},
      {"AVI - Uncompress (*.avi)", "AVI", 25,
       T::Avi, "uncompress", F::Generic, G::Video, "avi-uncompressed",
       kWithPicture, kNotListedFirst, {"rawvideo", "RAWVIDEO"}, {"pcm_s16le", "pcm_s16le"}},
      {"MOV - QuickTime Video (*.mov)", "MOV", 26,
       T::Mov, {}, F::Generic, G::Video, "mov",
       kWithPicture, 7, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"MP4 - MPEG4 Video (*.mp4)", "MP4", 27,
       T::Mp4, {}, F::Generic, G::Video, "mp4-mpeg4",
       kWithPicture, 8, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"MPEG-1 Movie (*.mpg)", "MPG", 28,
       T::Mpeg, "mpeg1", F::Generic, G::Video, "mpeg1",
       kWithPicture, 9, {"mpeg1video", "MPEG1VIDEO"}, {"mp2", "mp2"}},
      {"MPEG-2 Movie (*.mpg)", "MPG", 29,
       T::Mpeg, "mpeg2", F::Generic, G::Video, "mpeg2",
       kWithPicture, 10, {"mpeg2video", "MPEG2VIDEO"}, {"mp2", "mp2"}},
      {"RM - Real Video (*.rm)", "RM", 30,
       T::Rm, {}, F::Generic, G::Video, "rm",
       kWithPicture, 11, {"rv10", "RV10"}, {"ac3", "ac3"}},
      {"WMV - Windows Media Video (*.wmv)", "WMV", 31,
       T::Wmv, {}, F::Generic, G::Video, "wmv",
       kWithPicture, 12, {"wmv2", "WMV2"}, {"wmav2", "wmav2"}},
      {"SWF - Flash Swf Video (*.swf)", "SWF", 32,
       T::Swf, {}, F::Generic, G::Video, "swf",
       kWithPicture, 1, {"flv", "FLV"}, {"libmp3lame", "mp3"}},
      {"FLV - Flash Flv Video (*.flv)", "FLV", 33,
       T::Flv, {}, F::Generic, G::Video, "flv",
       kWithPicture, 0, {"flv", "FLV"}, {"libmp3lame", "mp3"}},
      {"Video CD (*.mpg)", "MPG", 34,
       T::VideoCd, {}, F::Generic, G::Device, "vcd",
       kWithPicture, kNotListedFirst, {"mpeg1video", "MPEG1VIDEO"}, {"mp2", "mp2"}},
      {"Super Video CD (*.mpg)", "MPG", 35,
       T::SuperVideoCd, {}, F::Generic, G::Device, "svcd",
       kWithPicture, kNotListedFirst, {"mpeg2video", "MPEG2VIDEO"}, {"mp2", "mp2"}},
      {"DVD - VOB (*.vob)", "VOB", 36,
       T::Dvd, {}, F::Generic, G::Device, "dvd",
       kWithPicture, kNotListedFirst, {"mpeg2video", "MPEG2VIDEO"}, {"ac3", "ac3"}},
      {"AAC - Advance Audio Coding (*.aac)", "AAC", 37,
       T::Aac, {}, F::Generic, G::Audio, "aac",
       kSoundOnly, kNotListedFirst, {}, {"libfaac", "aac"}},
      {"ASF - Advance Streaming Format (*.asf)", "ASF", 38,
       T::Asf, {}, F::Generic, G::Audio, "asf",
       kWithPicture, kNotListedFirst, {}, {"libmp3lame", "mp3"}},
      {"AU - SUN Audio (*.au)", "AU", 39,
       T::Au, {}, F::Generic, G::Audio, "au",
       kSoundOnly, kNotListedFirst, {}, {"pcm_s16be", "pcm_s16be"}},
      {"M4A - Mpeg4 Audio File (*.m4a)", "M4A", 40,
       T::M4a, {}, F::Generic, G::Audio, "m4a",
       kSoundOnly, kNotListedFirst, {}, {"libfaac", "mpeg4aac"}},
      {"MP3 - Mpeg Layer3 Audio (*.mp3)", "MP3", 41,
       T::Mp3Mp2, "mp3", F::Generic, G::Audio, "mp3",
       kSoundOnly, kNotListedFirst, {}, {"libmp3lame", "mp3"}},
      {"OGG - Ogg Vorbis Audio (*.ogg)", "OGG", 42,
       T::Ogg, {}, F::Generic, G::Audio, "ogg",
       kSoundOnly, kNotListedFirst, {}, {"vorbis", "vorbis"}},
      {"RA - Real Audio (*.ra)", "RA", 43,
       T::Ra, {}, F::Generic, G::Audio, "ra",
       kSoundOnly, kNotListedFirst, {}, {"ac3", "ac3"}},
      {"WAV - Waveform Audio (*.wav)", "WAV", 44,
       T::Wav, {}, F::Generic, G::Audio, "wav",
       kSoundOnly, kNotListedFirst, {}, {"pcm_s16le", "pcm_s16le"}},
      {"WMA - Windows Media Audio (*.wma)", "WMA", 45,
       T::Wma, {}, F::Generic, G::Audio, "wma",
       kSoundOnly, kNotListedFirst, {}, {"wmav2", "wmav2"}},
      {"MP2 - Mpeg Layer2 Audio (*.mp2)", "MP2", 46,
       T::Mp3Mp2, "mp2", F::Generic, G::Audio, "mp2",
       kSoundOnly, kNotListedFirst, {}, {"mp2", "mp2"}},
      {"aaaaaa", "MP4", 47,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"aaaaaaa", "MP4", 48,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"Zune Mpeg4 Video (*.mp4)", "MP4", 49,
       T::ZuneMpeg4, {}, F::Generic, G::Device, "zune-mpeg4",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"Zune WMV Windows Media Video (*.wmv)", "WMV", 50,
       T::ZuneWmv, {}, F::Generic, G::Device, "zune-wmv",
       kWithPicture, kNotListedFirst, {"wmv2", "WMV2"}, {"wmav2", "wmav2"}},
      {"Zune Mpeg4 AVC Video (*.mp4)", "MP4", 51,
       T::ZuneAvc, {}, F::Generic, G::Device, "zune-avc",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"Zune - Future Version", "MP4", 52,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"PSP Video (*.mp4)", "MP4", 53,
       T::Psp, "Good Quality", F::Generic, G::Device, "psp",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"PSP Video - Good Quality (*.mp4)", "MP4", 54,
       T::Psp, "Good Quality", F::Generic, G::Device, "psp-good",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"PSP Video - Normal Quality (*.mp4)", "MP4", 55,
       T::Psp, "Normal Quality", F::Generic, G::Device, "psp-normal",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"PSP Video - Small File Size (*.mp4)", "MP4", 56,
       T::Psp, "Small File Size", F::Generic, G::Device, "psp-small",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"PSP - Future Formats", "MP4", 57,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"PS3 Video (*.mp4)", "MP4", 58,
       T::Ps3, {}, F::Generic, G::Device, "ps3",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"PS3 Video(480P) (*.mp4)", "MP4", 59,
       T::Ps3, {}, F::Generic, G::Device, "ps3-480p",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"PS3 Video(720P) (*.mp4)", "MP4", 60,
       T::Ps3_720p, {}, F::Generic, G::Device, "ps3-720p",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"PS3 Video(1080P) (*.mp4)", "MP4", 61,
       T::Ps3_1080p, {}, F::Generic, G::Device, "ps3-1080p",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"libfaac", "mpeg4aac"}},
      {"PS3 - Future Version", "MP4", 62,
       T::None, {}, F::None, G::Reserved, {},
       kWithPicture, kNotListedFirst, {}, {}},
      {"Archos AV500/GMini402 (*.avi)", "AVI", 63,
       T::ArchosAv500, {}, F::Generic, G::Device, "archos-av500",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libmp3lame", "mp3"}},
      {"Archos AV700 (*.avi)", "AVI", 64,
       T::ArchosAv700, {}, F::Generic, G::Device, "archos-av700",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libmp3lame", "mp3"}},
      {"Creative Zen Vision (*.avi)", "AVI", 65,
       T::CreativeZenVision, {}, F::Generic, G::Device, "zen-vision",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libmp3lame", "mp3"}},
      {"iRiver PMP100 (*.avi)", "AVI", 66,
       T::IRiverPmp100, {}, F::Generic, G::Device, "iriver-pmp100",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libmp3lame", "mp3"}},
      {"BlackBerry MPEG-4 Video (*.mp4)", "MP4", 67,
       T::BlackBerryMpeg4, {}, F::Generic, G::Device, "blackberry-mpeg4",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"BlackBerry AVI Video (*.avi)", "AVI", 68,
       T::BlackBerryAvi, {}, F::Generic, G::Device, "blackberry-avi",
       kWithPicture, kNotListedFirst, {"h263", "H263"}, {"libmp3lame", "mp3"}},
      {"BlackBerry 3GP Video (*.3gp)", "3GP", 69,
       T::BlackBerry3gp, {}, F::Generic, G::Device, "blackberry-3gp",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libamr_nb", "amr_nb"}},
      {"BlackBerry AMR Audio (*.amr)", "AMR", 70,
       T::BlackBerryAmr, {}, F::Generic, G::Device, "blackberry-amr",
       kWithPicture, kNotListedFirst, {}, {"libamr_nb", "amr_nb"}},
      {"Xbox360 MPEG4 Video (*.mp4)", "MP4", 71,
       T::Mp4, {}, F::Generic, G::Device, "xbox360-mpeg4",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"libfaac", "mpeg4aac"}},
      {"Xbox360 WMV Video (*.wmv)", "WMV", 72,
       T::Wmv, {}, F::Generic, G::Device, "xbox360-wmv",
       kWithPicture, kNotListedFirst, {"wmv2", "WMV2"}, {"wmav2", "wmav2"}},
      {"Xbox360 AVI Video (*.avi)", "AVI", 73,
       T::Avi, "normal", F::Generic, G::Device, "xbox360-avi",
       kWithPicture, kNotListedFirst, {"mpeg4", "MPEG4"}, {"pcm_s16le", "pcm_s16le"}},
      {"Xbox360 MPEG2 Video (*.mpg)", "MPG", 74,
       T::Mpeg, "mpeg2", F::Generic, G::Device, "xbox360-mpeg2",
       kWithPicture, kNotListedFirst, {"mpeg2video", "MPEG2VIDEO"}, {"mp2", "mp2"}},
      {"MP4 - H.264 Video (*.mp4)", "MP4", 75,
       T::Mp4H264, {}, F::Modern, G::Modern, "mp4-h264",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"aac", "AAC"}},
      {"MP4 - H.265 HEVC Video (*.mp4)", "MP4", 76,
       T::Mp4H265, {}, F::Modern, G::Modern, "mp4-h265",
       kWithPicture, kNotListedFirst, {"libx265", "H265"}, {"aac", "AAC"}},
      {"WebM - VP9 Video (*.webm)", "WEBM", 77,
       T::WebmVp9, {}, F::Modern, G::Modern, "webm-vp9",
       kWithPicture, kNotListedFirst, {"libvpx-vp9", "VP9"}, {"libopus", "Opus"}},
      {"WebM - AV1 Video (*.webm)", "WEBM", 78,
       T::WebmAv1, {}, F::Modern, G::Modern, "webm-av1",
       kWithPicture, kNotListedFirst, {"libsvtav1", "AV1"}, {"libopus", "Opus"}},
      {"MKV - Matroska H.264 Video (*.mkv)", "MKV", 79,
       T::MkvH264, {}, F::Modern, G::Modern, "mkv-h264",
       kWithPicture, kNotListedFirst, {"libx264", "H264"}, {"aac", "AAC"}},
      {"MOV - ProRes 422 for Editing (*.mov)", "MOV", 80,
       T::MovProRes, {}, F::Modern, G::Modern, "mov-prores",
       kWithPicture, kNotListedFirst, {"prores_ks", "ProRes 422"}, {"pcm_s16le", "PCM 16-bit"}},
      {"OPUS - Opus Audio (*.opus)", "OPUS", 81,
       T::Opus, {}, F::Modern, G::Modern, "opus",
       kSoundOnly, kNotListedFirst, {}, {"libopus", "Opus"}},
      {"FLAC - Free Lossless Audio (*.flac)", "FLAC", 82,
       T::Flac, {}, F::Modern, G::Modern, "flac",
       kSoundOnly, kNotListedFirst, {}, {"flac", "FLAC"}},
  }};
  // clang-format on
}();

// The first entry whose caption equals `caption`, or nullptr.
const CatalogueEntry* FindEntry(std::string_view caption);

// The entry with a setting table whose short name equals `name`, or nullptr.
const CatalogueEntry* FindEntryByShortName(std::string_view name);
