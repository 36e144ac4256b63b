#pragma once
// Item lists shared by several setting tables. Every text is an item exactly as the
// boxes show it; the task builder reads numbers and sizes back out of them.

#include <array>
#include <string_view>

#include "profiles/settings/SettingsModel.h"
#include "profiles/tables/SettingRow.h"

// The common lists: the ones FillCommonLists puts up, which most tables reuse.
inline constexpr auto kCommonAudioRates = std::to_array<std::string_view>(
    {"32 Kbps", "40 Kbps", "48 Kbps", "64 Kbps", "80 Kbps", "96 Kbps", "112 Kbps", "128 Kbps",
     "160 Kbps", "192 Kbps", "224 Kbps", "256 Kbps", "320 Kbps"});

inline constexpr auto kCommonSampleRates =
    std::to_array<std::string_view>({"8000 Hz", "16000 Hz", "22050 Hz", "32000 Hz", "44100 Hz",
                                     "48000 Hz", "54000 Hz", "96000 Hz"});

// The same rates with the first item written with two blanks.
inline constexpr auto kCommonSampleRatesPadded =
    std::to_array<std::string_view>({"8000  Hz", "16000 Hz", "22050 Hz", "32000 Hz", "44100 Hz",
                                     "48000 Hz", "54000 Hz", "96000 Hz"});

inline constexpr auto kCommonFrameRates = std::to_array<std::string_view>(
    {"Auto", "14.985 fps", "15.0 fps", "23.975 fps", "25.0 fps", "29.97 fps", "30.0 fps"});

inline constexpr auto kTvFrameRates =
    std::to_array<std::string_view>({"23.976 fps [NTSC]", "24 fps", "25 fps [PAL]",
                                     "29.97 fps [NTSC]", "30.0 fps", "50 fps", "59.94 fps"});

inline constexpr auto kCommonSizes = std::to_array<std::string_view>(
    {"Original Video Size", "128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 120", "176 x 144 (QCIF)",
     "192 x 144",           "208 x 176",        "220 x 176",        "240 x 180", "320 x 200",
     "320 x 240 (VGA)",     "352 x 240",        "352 x 288 (CIF)",  "480 x 272", "480 x 360",
     "480 x 480",           "480 x 576",        "624 x 352",        "640 x 352", "640 x 480",
     "704 x 576 (4CIF)",    "720 x 480",        "720 x 576"});

inline constexpr auto kCommonVideoRates = std::to_array<std::string_view>(
    {"192 Kbps", "200 Kbps", "216 Kbps", "384 Kbps", "512 Kbps", "640 Kbps", "768 Kbps",
     "1000 Kbps", "1200 Kbps", "1500 Kbps", "1600 Kbps", "2000 Kbps", "2500 Kbps"});

inline constexpr auto kAviVideoRates = std::to_array<std::string_view>(
    {"192 Kbps", "200 Kbps", "216 Kbps", "256 Kbps", "384 Kbps", "512 Kbps", "640 Kbps", "768 Kbps",
     "800 Kbps", "1000 Kbps", "1200 Kbps", "1500 Kbps", "2500 Kbps"});

inline constexpr auto kAppleVideoRates = std::to_array<std::string_view>(
    {"512 Kbps", "800 Kbps", "1200 Kbps", "1500 Kbps", "2500 Kbps"});

inline constexpr auto kAmrRates =
    std::to_array<std::string_view>({"4750 bps", "5150 bps", "5900 bps", "6700 bps", "7400 bps",
                                     "7950 bps", "10200 bps", "12200 bps"});

inline constexpr auto kFlashSizes = std::to_array<std::string_view>(
    {"Original Video Size", "128 x 96 (SQCIF)", "160 x 120 (QVGA)", "176 x 144 (QCIF)",
     "320 x 240 (VGA)", "352 x 240", "352 x 288 (CIF)", "480 x 272", "640 x 480",
     "704 x 576 (4CIF)"});

inline constexpr auto kFlashFrameRates = std::to_array<std::string_view>(
    {"Auto", "8 fps", "10 fps", "12 fps", "14.985 fps", "15.0 fps", "20 fps", "23.975 fps",
     "25.0 fps", "29.97 fps", "30.0 fps", "60 fps"});

inline constexpr auto kDiscSizes = std::to_array<std::string_view>(
    {"128 x 96 (SQCIF)", "176 x 144 (QCIF)", "352 x 240", "352 x 288 (CIF)", "480 x 272",
     "480 x 480", "640 x 480", "704 x 576 (4CIF)"});

// The first size carries a trailing blank, as the Zune tables always wrote it.
inline constexpr auto kZuneSizes = std::to_array<std::string_view>({"320 x 240 ", "640 x 480"});

inline constexpr auto kZuneVideoRates = std::to_array<std::string_view>(
    {"256 Kbps", "512 Kbps", "768 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps"});

inline constexpr auto kPortableVideoRates = std::to_array<std::string_view>(
    {"800 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps"});

inline constexpr auto kPortableSizes = std::to_array<std::string_view>(
    {"Auto", "160 x 120", "320 x 240", "480 x 272", "720 x 480", "640 x 480"});

inline constexpr auto kBlackBerryFrameRates =
    std::to_array<std::string_view>({"11 fps", "15 fps", "20 fps", "24 fps", "25 fps"});

inline constexpr auto kBlackBerrySizes =
    std::to_array<std::string_view>({"176 x 144", "240 x 180", "320 x 240"});

// Audio codecs of the portable players.
inline constexpr auto kPortableAudioCodecs = std::to_array<std::string_view>({"mp3", "mp2"});

// The portable players (Archos, Creative Zen, iRiver) share every list and differ in the
// size and video rate they select; channels and aspect stay as the user set them.
constexpr SettingRow PortablePlayerRow(SettingTable table, std::string_view size,
                                       std::string_view videoRate) {
  return {.table = table,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Fill(kPortableAudioCodecs, "mp3"),
          .videoSize = Fill(kPortableSizes, size),
          .videoBitrate = Fill(kPortableVideoRates, videoRate),
          .frameRate = Fill(kCommonFrameRates, "Auto"),
          .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
          .samplingRate = Fill(kCommonSampleRates, "48000 Hz")};
}

// Puts the common lists (sizes, video rates, frame rates, audio rates, sample rates) into
// their five boxes, selecting nothing; the caller selects the rows it wants.
void FillCommonLists(SettingsModel& model);
