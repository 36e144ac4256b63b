#include "tasks/OutputFillers.h"

#include "profiles/AsciiLower.h"
#include "profiles/CodecNames.h"
#include "profiles/FormatList.h"
#include "profiles/FrameSizeText.h"
#include "profiles/SettingNumbers.h"

namespace {

// The mobile formats carry one audio channel whatever the box says.
bool IsMonoOnlyLabel(const std::string& label) { return label == "3GP" || label == "3G2"; }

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
  o.AudioChannels = m.ComboAudioChannels.Text() == "Stereo" ? 2 : 1;
  if (IsMonoOnlyLabel(m.OutputLabel)) o.AudioChannels = 1;
  if (IsAudioOnlyExtension(AsciiLower(m.OutputLabel))) o.DisableVideo = true;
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
}

}  // namespace

OutputFiller FillOutputOptions(const SettingsModel& model, TOutputOptions& options) {
  const OutputFillers fillers{
      .generic = [&](int) { FillGeneric(model, options); },
      .threeGP = [&](int) { FillThreeGP(model, options); },
      .apple = [&](int) { FillApple(model, options); },
  };
  return RunOutputFiller(model, 0, fillers);
}
