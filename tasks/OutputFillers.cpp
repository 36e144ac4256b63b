#include "tasks/OutputFillers.h"

#include "base/Text.h"
#include "profiles/catalogue/AudioOnlyFormats.h"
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

void FillGeneric(const SettingsModel& m, TOutputOptions& o) {
  FillCommon(m, o);
  o.AudioBitrate = AudioBitRateOfText(m.ComboAudioBitrate.Text());
  o.VideoCodec = MapVideoCodec(m.ComboVideoCodec.Text(), CodecMapping::Full);
  o.AudioCodec = MapAudioCodec(m.ComboAudioCodec.Text());
  if (auto size = FrameSizeOption(m.ComboVideoSize.Text())) o.FrameSize = *size;
  o.AudioChannels = BoxChannels(m);
  if (IsMonoOnlyLabel(m.OutputLabel)) o.AudioChannels = 1;
  // An audio-only caption writes no video, whatever its container could hold.
  if (IsAudioOnlyExtension(AsciiLower(m.OutputLabel)) ||
      IsAudioOnlyCaption(m.ComboOutputFormat.Text()))
    o.DisableVideo = true;
}

void FillThreeGP(const SettingsModel& m, TOutputOptions& o) {
  FillCommon(m, o);
  o.AudioBitrate = NumberOfText(m.ComboAudioBitrate.Text());
  o.VideoCodec = MapVideoCodec(m.ComboVideoCodec.Text(), CodecMapping::Short);
  o.AudioCodec = "libamr_nb";
  o.FrameSize = FrameSizeText(m.ComboVideoSize.Text());
  o.AudioChannels = 1;
}

void FillApple(const SettingsModel& m, TOutputOptions& o) {
  FillCommon(m, o);
  o.AudioBitrate = BitRateOfText(m.ComboAudioBitrate.Text());
  o.VideoCodec = MapVideoCodec(m.ComboVideoCodec.Text(), CodecMapping::Short);
  o.AudioCodec = "libfaac";
  o.FrameSize = FrameSizeText(m.ComboVideoSize.Text());
  // Apple's players take two channels at most: a 5.1 source is mixed down.
  o.AudioChannels = BoxChannels(m);
}

// Adds lines of engine options after those already there.
void AddOptions(TOutputOptions& o, std::string_view lines) {
  if (lines.empty()) return;
  if (!o.ExtOptions.empty()) o.ExtOptions += '\n';
  o.ExtOptions += lines;
}

// The source's sample rate stays unless the box names another.
constexpr std::string_view kSourceRate = "Same as Source";

void FillModern(const SettingsModel& m, TOutputOptions& o) {
  const CatalogueEntry* format = FindEntry(m.ComboOutputFormat.Text());
  if (format == nullptr) return;
  AddOptions(o, ModernFormatOptions(format->table));
  if (IsAudioOnlyCaption(format->caption)) {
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

}  // namespace

OutputFiller FillOutputOptions(const SettingsModel& model, TOutputOptions& options) {
  const OutputFillers fillers{
      .generic = [&](int) { FillGeneric(model, options); },
      .threeGP = [&](int) { FillThreeGP(model, options); },
      .apple = [&](int) { FillApple(model, options); },
      .modern = [&](int) { FillModern(model, options); },
  };
  return RunOutputFiller(model, 0, fillers);
}
