/*
 * Holds the single row of SettingTable::Dvd, which has no variant. It fixes the video codec and
 * bitrate, offers two audio codecs and four sample rates, and positions the size box by row rather
 * than by text.
 */
#include "DVDPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kAudioCodecs = MakeItems({"ac3", "mp2"});
constexpr auto kSizes = MakeItems({"128 x 96 (SQCIF)", "176 x 144 (QCIF)", "352 x 240",
                               "352 x 288 (CIF)", "480 x 272", "480 x 480", "640 x 480",
                               "704 x 576 (4CIF)", "724 x 480", "724 x 576"});
// Row 20 of a ten-row list: the box ends with no size, so the input's size is kept.
constexpr int kSizeRow = 20;
constexpr auto kSampleRates = MakeItems({"44100 Hz", "48000 Hz", "54000 Hz", "96000 Hz"});

// Selects "ac3", "224 Kbps" and "48000 Hz"; the NTSC frame rate comes from the shared TV list.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Dvd,
     .videoCodec = Only("MPEG2VIDEO"),
     .audioCodec = Fill(kAudioCodecs, "ac3"),
     .videoSize = FillAtRow(kSizes, kSizeRow),
     .videoBitrate = Only("6000 Kbps"),
     .frameRate = Fill(kTvFrameRates7, "29.97 fps [NTSC]"),
     .audioBitrate = Fill(kAudioRates13, "224 Kbps"),
     .samplingRate = Fill(kSampleRates, "48000 Hz")},
};

}  // namespace

std::span<const SettingRow> DvdSettings() { return kRows; }
