/*
 * Supplies the iPhone setting table's rows, each built by one helper that fixes the codecs, frame
 * rate, sample rate, channels and aspect and varies only the size and rates.
 */
#include "iPhonePas.h"

#include "OOPFillBitrateSizeFrameRatePas.h"

namespace {

// The variant and the size are separate parameters, so a variant name can carry another size's
// values, as the last row does.
constexpr SettingRow IPhone(std::string_view variant, std::string_view size,
                            std::string_view videoRate, std::string_view audioRate) {
  return {.table = SettingTable::IPhone,
          .variant = variant,
          .videoCodec = Only("MPEG4"),
          .audioCodec = Only("mpeg4aac"),
          .videoSize = Only(size),
          .videoBitrate = Fill(kAppleVideoRates5, videoRate),
          .frameRate = Fill(kFrameRates7, "Auto"),
          .audioBitrate = Fill(kAudioRates13, audioRate),
          .samplingRate = Fill(kSampleRates8, "44100 Hz"),
          .audioChannels = Pick("Stereo"),
          .aspectRatio = Pick("Original")};
}

constexpr SettingRow kRows[] = {
    IPhone("480 x 320", "480 x 320", "1200 Kbps", "80 Kbps"),
    IPhone("640 x 480", "640 x 480", "1500 Kbps", "128 Kbps"),
    IPhone("720 x 480", "720 x 480", "1500 Kbps", "128 Kbps"),
    // Also accepted, with the values of the first variant.
    IPhone("320 x 240", "480 x 320", "1200 Kbps", "80 Kbps"),
};

}  // namespace

std::span<const SettingRow> IPhoneSettings() { return kRows; }
