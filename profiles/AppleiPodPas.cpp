/*
 * Builds the rows of SettingTable::IPod: one builder sets every box from shared lists, and each
 * call adds a variant name, a frame size and two rate picks. FillSettings finds a row by its table
 * and its exact variant text.
 */
#include "AppleiPodPas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// Offered list only; the builder always starts with "MPEG4" selected.
constexpr auto kVideoCodecs = MakeItems({"MPEG4", "H264"});

// The variants share every list; each has its own size and selections.
constexpr SettingRow IPod(std::string_view variant, std::string_view size,
                          std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPod,
          .variant = variant,
          .videoCodec = Fill(kVideoCodecs, "MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates5, videoRate),
          .frameRate = Fill(kFrameRates7, "Auto"),
          .audioBitrate = Fill(kAudioRates13, audioRate),
          .samplingRate = Fill(kSampleRates8, "44100 Hz")};
}

// Only this variant also sets the channel and aspect steps. The other two rows leave those fields
// at their default step.
constexpr SettingRow WideScreen() {
  SettingRow row = IPod("Wide Screen", "720 x 406", "1500 Kbps", "128 Kbps");
  row.audioChannels = Pick("Stereo");
  row.aspectRatio = Pick("Original");
  return row;
}

// The catalogue's variant texts must match these exactly. "Extra" is used by two catalogue
// entries, 4 and 6.
constexpr SettingRow kRows[] = {
    IPod("Normal", "320 x 240", "512 Kbps", "64 Kbps"),
    IPod("Extra", "640 x 480", "1500 Kbps", "64 Kbps"),
    WideScreen(),
};

}  // namespace

std::span<const SettingRow> IPodSettings() { return kRows; }
