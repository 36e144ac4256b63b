/*
 * Holds one row of SettingTable::Mp4 with no variant, so catalogue entries 27 and 71 apply it
 * alike. It keeps the source's size and aspect and offers three video codecs.
 */
#include "MP4Pas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264", "XVid"});

// Unlike most rows, this one sets every box, including channels and aspect.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Mp4,
     .videoCodec = Fill(kVideoCodecs, "MPEG4"),
     .audioCodec = Only("mpeg4aac"),
     .videoSize = Fill(kSizes23, "Original Video Size"),
     .videoBitrate = Fill(kVideoRates13, "1200 Kbps"),
     .frameRate = Fill(kFrameRates7, "Auto"),
     .audioBitrate = Fill(kAudioRates13, "128 Kbps"),
     .samplingRate = Fill(kSampleRates8, "44100 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace

std::span<const SettingRow> Mp4Settings() { return kRows; }
