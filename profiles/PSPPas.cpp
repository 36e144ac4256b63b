/*
 * Defines the PlayStation Portable table as three variant rows built by Psp. Each row offers the
 * same codec, frame rate and audio choices. PspSettings exposes them as a span over a static
 * array, and a catalogue entry picks one by its variant text.
 */
#include "PSPPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264", "XVID"});
constexpr auto kSizes = MakeItems({"160 x 112", "320 x 240", "368 x 208", "480 x 272"});
// Holds every video rate the rows below select: 768, 384 and 128 Kbps.
constexpr auto kVideoRates = MakeItems({"128 Kbps", "216 Kbps", "384 Kbps", "512 Kbps", "768 Kbps"});
constexpr auto kFrameRates = MakeItems({"14.985 fps", "29.97 fps"});
constexpr auto kAudioRates =
    MakeItems({"32 Kbps", "48 Kbps", "64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps"});

// The variants share every list and differ in the size and video rate they select.
constexpr SettingRow Psp(std::string_view variant, std::string_view size,
                         std::string_view videoRate) {
  // The sampling rate is fixed at 24000 Hz for every variant, while the other rate fields offer
  // lists.
  return {.table = SettingTable::Psp,
          .variant = variant,
          .videoCodec = Fill(kVideoCodecs, "MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Fill(kSizes, size),
          .videoBitrate = Fill(kVideoRates, videoRate),
          .frameRate = Fill(kFrameRates, "29.97 fps"),
          .audioBitrate = Fill(kAudioRates, "64 Kbps"),
          .samplingRate = Only("24000 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

// These variant strings match the variant text of the catalogue's PSP entries, e.g. "Normal
// Quality" for psp-normal. Two catalogue entries share "Good Quality".
constexpr SettingRow kRows[] = {
    Psp("Good Quality", "368 x 208", "768 Kbps"),
    Psp("Normal Quality", "368 x 208", "384 Kbps"),
    Psp("Small File Size", "160 x 112", "128 Kbps"),
};

}  // namespace

std::span<const SettingRow> PspSettings() { return kRows; }
