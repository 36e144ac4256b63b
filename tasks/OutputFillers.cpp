#include "tasks/OutputFillers.h"

#include <array>

#include "base/Text.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/mapping/CodecNames.h"
#include "tasks/mapping/FrameSizeText.h"
#include "tasks/mapping/ModernEncoding.h"
#include "tasks/mapping/SettingNumbers.h"

namespace {

// The mobile formats carry one audio channel whatever the box says.
bool IsMonoOnlyLabel(const std::string& label) { return label == "3GP" || label == "3G2"; }

// The Channels box: "Stereo" two, anything else one.
int BoxChannels(const SettingsModel& m) { return m.ComboAudioChannels.Text() == "Stereo" ? 2 : 1; }

void FillCommon(const SettingsModel& m, TOutputOptions& o) {
  o.VideoBitrate = BitRateOfText(m.ComboVideoBitrate.Text());
  o.AudioSampleRate = SampleRateOfText(m.ComboSamplingRate.Text());
}

void FillGeneric(const CatalogueEntry& format, const SettingsModel& m, TOutputOptions& o) {
  FillCommon(m, o);
  o.AudioBitrate = AudioBitRateOfText(m.ComboAudioBitrate.Text());
  o.VideoCodec = MapVideoCodec(m.ComboVideoCodec.Text(), CodecMapping::Full);
  o.AudioCodec = MapAudioCodec(m.ComboAudioCodec.Text());
  if (auto size = FrameSizeOption(m.ComboVideoSize.Text())) o.FrameSize = *size;
  o.AudioChannels = BoxChannels(m);
  if (IsMonoOnlyLabel(m.OutputLabel)) o.AudioChannels = 1;
  // A sound-only format writes no video, whatever its container could hold.
  if (IsAudioOnlyExtension(AsciiLower(m.OutputLabel)) || format.AudioOnly()) o.DisableVideo = true;
}

// The handheld fillers (3GP phones, Apple players) differ only in their sound.
struct HandheldSound {
  int (*bitRate)(std::string_view box);
  const char* encoder;
  bool mono;  // one channel whatever the box says
};
constexpr HandheldSound kThreeGpSound{NumberOfText, "libamr_nb", true};
// Apple's players take two channels at most: a 5.1 source is mixed down.
constexpr HandheldSound kAppleSound{BitRateOfText, "libfaac", false};

void FillHandheld(const HandheldSound& sound, const SettingsModel& m, TOutputOptions& o) {
  FillCommon(m, o);
  o.AudioBitrate = sound.bitRate(m.ComboAudioBitrate.Text());
  o.VideoCodec = MapVideoCodec(m.ComboVideoCodec.Text(), CodecMapping::Short);
  o.AudioCodec = sound.encoder;
  o.FrameSize = FrameSizeText(m.ComboVideoSize.Text());
  o.AudioChannels = sound.mono ? 1 : BoxChannels(m);
}

// Adds lines of engine options after those already there.
void AddOptions(TOutputOptions& o, std::string_view lines) {
  if (lines.empty()) return;
  if (!o.ExtOptions.empty()) o.ExtOptions += '\n';
  o.ExtOptions += lines;
}

// The source's sample rate stays unless the box names another.
constexpr std::string_view kSourceRate = "Same as Source";

void FillModern(const CatalogueEntry& format, const SettingsModel& m, TOutputOptions& o) {
  AddOptions(o, ModernFormatOptions(format.table));
  if (format.AudioOnly()) {
    o.DisableVideo = true;
  } else if (const ModernCodec* video = FindModernCodec(m.ComboVideoCodec.Text())) {
    o.VideoCodec = video->encoder;
    o.VideoTag = video->tag;
    AddOptions(o, video->options);
    const int row = m.ComboVideoQuality.SelectedRow();
    if (!video->qualityOption.empty() && row >= 0 && row < kQualityLevels)
      AddOptions(o, std::string(video->qualityOption) + "=" + std::string(video->quality[row]));
    if (auto size = FrameSizeOption(m.ComboVideoSize.Text())) o.FrameSize = *size;
  }
  if (const ModernCodec* audio = FindModernCodec(m.ComboAudioCodec.Text())) {
    o.AudioCodec = audio->encoder;
    AddOptions(o, audio->options);
  }
  // Lossless sound has no bit rate to choose: its box is empty.
  if (const std::string rate = m.ComboAudioBitrate.Text(); !rate.empty())
    o.AudioBitrate = BitRateOfText(rate);
  if (const std::string rate = m.ComboSamplingRate.Text(); rate != kSourceRate)
    o.AudioSampleRate = SampleRateOfText(rate);
  o.AudioChannels = BoxChannels(m);
}

using Filler = void (*)(const CatalogueEntry&, const SettingsModel&, TOutputOptions&);

struct FillerRow {
  OutputFiller kind;
  Filler fill;
};
constexpr std::array<FillerRow, 4> kFillers{{
    {OutputFiller::Generic, FillGeneric},
    {OutputFiller::ThreeGP, [](const CatalogueEntry&, const SettingsModel& m,
                               TOutputOptions& o) { FillHandheld(kThreeGpSound, m, o); }},
    {OutputFiller::Apple, [](const CatalogueEntry&, const SettingsModel& m,
                             TOutputOptions& o) { FillHandheld(kAppleSound, m, o); }},
    {OutputFiller::Modern, FillModern},
}};

}  // namespace

OutputFiller FillOutputOptions(const CatalogueEntry* format, const SettingsModel& model,
                               TOutputOptions& options) {
  if (format == nullptr) return OutputFiller::None;
  for (const FillerRow& row : kFillers) {
    if (row.kind != format->filler) continue;
    row.fill(*format, model, options);
    return row.kind;
  }
  return OutputFiller::None;
}

OutputFiller FillOutputOptions(const SettingsModel& model, TOutputOptions& options) {
  return FillOutputOptions(ChosenEntry(model), model, options);
}
