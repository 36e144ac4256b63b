/*
 * Defines the setting table rows of the audio formats and of ASF, mostly through AudioRow with an
 * audio codec, an audio rate and a sample rate. Each namespace holds one table's rows, and the
 * accessors at the end expose them as spans.
 */
#include "profiles/tables/SettingTables.h"
#include "profiles/tables/SharedItemLists.h"

// One namespace per table: each keeps its own short names.
namespace {

namespace aac {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Aac, {}, Only("aac"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
};

}  // namespace aac

namespace asf {

// The video rate list used only by the ASF row.
constexpr auto kVideoRates = MakeItems(
    {"512 Kbps", "768 Kbps", "1200 Kbps", "1500 Kbps", "2000 Kbps", "2500 Kbps", "3000 Kbps"});
// Row 8 of a seven-row list: the box ends with no rate, so the encoder's default applies.
constexpr int kVideoRateRow = 8;

// ASF carries video, so its row spells out every box instead of using AudioRow.
constexpr SettingRow kRows[] = {
    {.table = SettingTable::Asf,
     .videoCodec = Only("MSMPEG4"),
     .audioCodec = Only("mp3"),
     .videoSize = Fill(kCommonSizes, "Original Video Size"),
     .videoBitrate = FillAtRow(kVideoRates, kVideoRateRow),
     .frameRate = Fill(kCommonFrameRates, "Auto"),
     .audioBitrate = Fill(kCommonAudioRates, "128 Kbps"),
     .samplingRate = Fill(kCommonSampleRates, "48000 Hz"),
     .audioChannels = Pick("Stereo"),
     .aspectRatio = Pick("Original")},
};

}  // namespace asf

namespace au {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Au, {}, Only("pcm_s16be"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
};

}  // namespace au

namespace m4a {

// Same shape as the AAC row, with the mpeg4aac codec.
constexpr SettingRow kRows[] = {
    // The common audio lists; the common video lists would only be emptied again.
    AudioRow(SettingTable::M4a, {}, Only("mpeg4aac"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
};

}  // namespace m4a

namespace mp3_mp2 {

// Both variants belong to one table. They are told apart by their variant name and differ in codec
// and default audio rate.
constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Mp3Mp2, "mp3", Only("mp3"), Fill(kCommonAudioRates, "192 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
    AudioRow(SettingTable::Mp3Mp2, "mp2", Only("mp2"), Fill(kCommonAudioRates, "224 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
};

}  // namespace mp3_mp2

namespace ogg {

constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Ogg, {}, Only("vorbis"), Fill(kCommonAudioRates, "160 Kbps"),
             Fill(kCommonSampleRates, "48000 Hz")),
};

}  // namespace ogg

namespace wav_wma {

// Two tables share this namespace. Both use the padded sample-rate list and differ in codec and
// default sample rate.
constexpr SettingRow kRows[] = {
    AudioRow(SettingTable::Wav, {}, Only("pcm_s16le"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRatesPadded, "44100 Hz")),
    AudioRow(SettingTable::Wma, {}, Only("wmav2"), Fill(kCommonAudioRates, "128 Kbps"),
             Fill(kCommonSampleRatesPadded, "48000 Hz")),
};

}  // namespace wav_wma

}  // namespace

// Each accessor returns a span over its namespace's constant array.
std::span<const SettingRow> AacSettings() { return aac::kRows; }
std::span<const SettingRow> AsfSettings() { return asf::kRows; }
std::span<const SettingRow> AuSettings() { return au::kRows; }
std::span<const SettingRow> M4aSettings() { return m4a::kRows; }
std::span<const SettingRow> Mp3Mp2Settings() { return mp3_mp2::kRows; }
std::span<const SettingRow> OggSettings() { return ogg::kRows; }
std::span<const SettingRow> WavWmaSettings() { return wav_wma::kRows; }
