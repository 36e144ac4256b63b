#include <gtest/gtest.h>

#include "profiles/ApplyQualityPreset.h"
#include "profiles/SettingNumbers.h"
#include "tasks/OutputFillers.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

struct Expected {
  const char* caption;
  OutputFiller filler;
  const char* videoCodec;
  const char* audioCodec;
  int audioChannels;
  bool disableVideo;
  const char* frameSize;
};

// The boxes as the window leaves them after choosing the format, with "Stereo" picked
// where the format allows it.
TOutputOptions Filled(const char* caption, OutputFiller& ran) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, caption);
  ApplyQualityPreset(model);
  model.ComboAudioChannels.SelectText("Stereo");
  TOutputOptions options;
  ran = FillOutputOptions(model, options);
  return options;
}

TEST(OutputFillers, EachFormatGetsItsFillersFields) {
  const Expected cases[] = {
      {"FLV - Flash Flv Video (*.flv)", OutputFiller::Generic, "flv", "libmp3lame", 2, false, ""},
      {"MP4 - MPEG4 Video (*.mp4)", OutputFiller::Generic, "mpeg4", "libfaac", 2, false, ""},
      // The mobile formats carry one channel whatever the box says.
      {"3G2 - Mobile Video Format (*.3g2)", OutputFiller::ThreeGP, "mpeg4", "libamr_nb", 1, false,
       "176x144"},
      {"BlackBerry 3GP Video (*.3gp)", OutputFiller::Generic, "mpeg4", "libamr_nb", 1, false,
       nullptr},
      {"MP3 - Mpeg Layer3 Audio (*.mp3)", OutputFiller::Generic, "", "libmp3lame", 2, true, ""},
      {"iPod (*.mp4)", OutputFiller::Apple, nullptr, "libfaac", -1, false, nullptr},
      {"iPod Video For TV (*.mp4)", OutputFiller::None, "", "", -1, false, ""},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.caption);
    OutputFiller ran;
    const TOutputOptions o = Filled(c.caption, ran);
    EXPECT_EQ(ran, c.filler);
    if (c.videoCodec) {
      EXPECT_EQ(o.VideoCodec, c.videoCodec);
    }
    if (c.audioCodec) {
      EXPECT_EQ(o.AudioCodec, c.audioCodec);
    }
    EXPECT_EQ(o.AudioChannels, c.audioChannels);
    EXPECT_EQ(o.DisableVideo, c.disableVideo);
    if (c.frameSize) {
      EXPECT_EQ(o.FrameSize, c.frameSize);
    }
  }
}

TEST(OutputFillers, RatesReadFromTheBoxes) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, "FLV - Flash Flv Video (*.flv)");
  model.ComboVideoBitrate.SetItems(std::vector<std::string_view>{"512 Kbps"});
  model.ComboVideoBitrate.SelectRow(0);
  model.ComboAudioBitrate.SetItems(std::vector<std::string_view>{"12200 bps"});
  model.ComboAudioBitrate.SelectRow(0);
  model.ComboSamplingRate.SelectText("22050 Hz");
  model.ComboVideoSize.SelectText("320 x 240 (VGA)");
  TOutputOptions o;
  FillOutputOptions(model, o);
  EXPECT_EQ(o.VideoBitrate, 512'000);
  EXPECT_EQ(o.AudioBitrate, 12'200);  // not "Kbps": bits per second already
  EXPECT_EQ(o.AudioSampleRate, 22'050);
  EXPECT_EQ(o.FrameSize, "320x240");

  // The 3GP filler takes the audio rate as it stands, the Apple filler as Kbps.
  Choose(model, "3GP - Mobile Video Format (*.3gp)");
  TOutputOptions mobile;
  FillOutputOptions(model, mobile);
  EXPECT_EQ(mobile.AudioBitrate, NumberOfText(model.ComboAudioBitrate.Text()));
  Choose(model, "iPod (*.mp4)");
  TOutputOptions apple;
  FillOutputOptions(model, apple);
  EXPECT_EQ(apple.AudioBitrate, NumberOfText(model.ComboAudioBitrate.Text()) * 1000);
}

TEST(OutputFillers, AnUnreadableNumberIsAnError) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, "FLV - Flash Flv Video (*.flv)");
  model.ComboSamplingRate.SetItems(std::vector<std::string_view>{"many Hz"});
  model.ComboSamplingRate.SelectRow(0);
  TOutputOptions o;
  EXPECT_THROW(FillOutputOptions(model, o), ConversionError);
}

}  // namespace
