#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Text.h"
#include "component/ApplyTaskOptions.h"
#include "engine/object/FFmpegParts.h"
#include "media/MediaLibraries.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "tasks/OutputFillers.h"
#include "tasks/mapping/SettingNumbers.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

namespace fs = std::filesystem;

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
      // An audio-only caption writes no video, although "ogg" is no audio-only extension.
      {"OGG - Ogg Vorbis Audio (*.ogg)", OutputFiller::Generic, "", "vorbis", 2, true, ""},
      {"ASF - Advance Streaming Format (*.asf)", OutputFiller::Generic, "msmpeg4", "libmp3lame", 2,
       true, ""},
      {"AVI - Audio Video Interleave (*.avi)", OutputFiller::Generic, "mpeg4", "pcm_s16le", 2,
       false, ""},
      // Apple's players take the box's channels, two at most.
      {"iPod (*.mp4)", OutputFiller::Apple, nullptr, "libfaac", 2, false, nullptr},
      {"iPod Video For TV (*.mp4)", OutputFiller::Apple, "mpeg4", "libfaac", 2, false, "640x480"},
      {"iPod Touch (*.mp4)", OutputFiller::Apple, "mpeg4", "libfaac", 2, false, "480x320"},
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

TEST(OutputFillers, TodaysFormatsAskForTheirEncodersAtTheChosenQuality) {
  const struct {
    const char* caption;
    int quality;  // row of the Video Quality box
    const char* videoCodec;
    const char* audioCodec;
    const char* videoTag;
    std::vector<std::string> options;  // the lines of ExtOptions after the caller's
    int sampleRate, audioBitrate;
  } cases[] = {
      {"MP4 - H.264 Video (*.mp4)",
       0,
       "libx264",
       "aac",
       "",
       {"movflags=+faststart", "preset=medium", "rc-lookahead=20", "pix_fmt=yuv420p", "crf=18"},
       48000,
       256000},
      {"MP4 - H.265 HEVC Video (*.mp4)",
       2,
       "libx265",
       "aac",
       "hvc1",
       {"movflags=+faststart", "preset=superfast", "x265-params=log-level=error", "pix_fmt=yuv420p",
        "crf=26"},
       48000,
       160000},
      {"WebM - VP9 Video (*.webm)",
       4,
       "libvpx-vp9",
       "libopus",
       "",
       {"sn", "deadline=good", "cpu-used=5", "row-mt=1", "pix_fmt=yuv420p", "crf=40"},
       48000,
       64000},
      {"WebM - AV1 Video (*.webm)",
       2,
       "libsvtav1",
       "libopus",
       "",
       {"sn", "preset=8", "pix_fmt=yuv420p", "crf=34"},
       48000,
       128000},
      {"MKV - Matroska H.264 Video (*.mkv)",
       2,
       "libx264",
       "aac",
       "",
       {"map=0:v:0", "map=0:a", "preset=medium", "rc-lookahead=20", "pix_fmt=yuv420p", "crf=23"},
       48000,
       160000},
      {"MOV - ProRes 422 for Editing (*.mov)",
       3,
       "prores_ks",
       "pcm_s16le",
       "",
       {"pix_fmt=yuv422p10le", "profile=lt"},
       48000,
       -1},
      {"OPUS - Opus Audio (*.opus)", 2, "", "libopus", "", {}, 48000, 128000},
      {"FLAC - Free Lossless Audio (*.flac)", 2, "", "flac", "", {}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SettingsModel model;
    ShowWholeCatalogue(model);
    Choose(model, c.caption);
    model.ComboVideoQuality.SelectRow(c.quality);
    model.ComboAudioQuality.SelectRow(c.quality);
    ApplyQualityPreset(model);
    TOutputOptions o;
    o.ExtOptions = "n";  // what the task builder may have put there
    EXPECT_EQ(FillOutputOptions(model, o), OutputFiller::Modern);
    EXPECT_EQ(o.VideoCodec, c.videoCodec);
    EXPECT_EQ(o.AudioCodec, c.audioCodec);
    EXPECT_EQ(o.VideoTag, c.videoTag);
    std::vector<std::string> lines{"n"};
    lines.insert(lines.end(), c.options.begin(), c.options.end());
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(o.ExtOptions, joined);
    EXPECT_EQ(o.DisableVideo, *c.videoCodec == '\0');
    EXPECT_EQ(o.AudioSampleRate, c.sampleRate);
    EXPECT_EQ(o.AudioBitrate, c.audioBitrate);
    EXPECT_EQ(o.VideoBitrate, -1) << "the quality is the encoder's, not a bit rate";
    EXPECT_EQ(o.AudioChannels, 2);
    EXPECT_EQ(o.FrameSize, "");
  }
}

TEST(OutputFillers, TodaysFormatsTakeAChosenSize) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, "WebM - AV1 Video (*.webm)");
  model.ComboVideoSize.SelectText("1280 x 720 (HD)");
  model.ComboAudioChannels.SelectText("Mono");
  TOutputOptions o;
  FillOutputOptions(model, o);
  EXPECT_EQ(o.FrameSize, "1280x720");
  EXPECT_EQ(o.AudioChannels, 1);
}

// Whatever the source carries, a device gets the channels of the box, never more than two.
TEST(OutputFillers, EveryDeviceGetsTheBoxsChannels) {
  for (const CatalogueEntry& entry : kCatalogue) {
    if (entry.group != FormatGroup::Device) continue;
    SCOPED_TRACE(std::string(entry.caption));
    for (const auto& [box, channels] : {std::pair{"Stereo", 2}, std::pair{"Mono", 1}}) {
      SettingsModel model;
      ShowWholeCatalogue(model);
      Choose(model, entry.caption);
      model.ComboAudioChannels.SelectText(box);
      TOutputOptions o;
      EXPECT_NE(FillOutputOptions(model, o), OutputFiller::None);
      // The mobile 3GP container carries one channel whatever the box says.
      EXPECT_EQ(o.AudioChannels, entry.extension == "3GP" ? 1 : channels) << box;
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

// Today's encoders as a task runs them: the format's record, applied to an engine object
// the way the component applies it, then run on this thread.
class TodaysEncoders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    lavu.av_log_set_level(AV_LOG_QUIET);
  }

  // What failed, or "" when the run finished.
  static std::string Run(const TOutputOptions& options, const std::string& input,
                         const std::string& output) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ApplyInputOptions(task, TInputOptions());
    if (!task.OpenInput(input)) return "input: " + task.LastError();
    ApplyOutputOptions(task, options);
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    task.Start(false);
    if (task.ExceptionRaised()) return task.ExceptionMessage();
    return task.Finished() ? "" : "not finished";
  }

  ScratchFolder folder;
};

// Each encoder of today's formats refused with a parameter it cannot take: the run ends
// with the stream that failed, and no file is left, under the target's name or any other.
// (PCM takes every rate, channel count and sample format the engine can give it: there is
// nothing it refuses.)
TEST_F(TodaysEncoders, AnEncoderThatRefusesEndsTheRunAndLeavesNoFile) {
  const struct {
    const char* encoder;
    const char* caption;
    const char* refused;  // an option line the encoder cannot take
    const char* stream;
  } cases[] = {
      {"libx264", "MP4 - H.264 Video (*.mp4)", "preset=no-such-preset", "#0.0"},
      {"libx265", "MP4 - H.265 HEVC Video (*.mp4)", "preset=no-such-preset", "#0.0"},
      // Its quality must lie between the lowest and the highest quantiser.
      {"libvpx-vp9", "WebM - VP9 Video (*.webm)", "qmin=50", "#0.0"},
      {"libsvtav1", "WebM - AV1 Video (*.webm)", "svtav1-params=tile-rows=9", "#0.0"},
      // Slices of a power of two macroblocks only.
      {"prores_ks", "MOV - ProRes 422 for Editing (*.mov)", "mbs_per_slice=3", "#0.0"},
      // The sound encoders fail after the picture encoder has started.
      {"aac", "MKV - Matroska H.264 Video (*.mkv)", "aac_ltp=1\naac_pred=1", "#0.1"},
      {"libopus", "WebM - AV1 Video (*.webm)", "frame_duration=7", "#0.1"},
      {"flac", "FLAC - Free Lossless Audio (*.flac)", "compression_level=13", "#0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoder);
    OutputFiller ran;
    TOutputOptions options = Filled(c.caption, ran);
    const std::string input = FixturePath(Fixture::Deep444).string();
    const std::string output = folder / ("out." + AsciiLower(FindEntry(c.caption)->extension));
    ASSERT_EQ(Run(options, input, output), "") << "the format's own record converts";
    fs::remove(output);

    options.ExtOptions += std::string("\n") + c.refused;
    const std::string failure = Run(options, input, output);
    EXPECT_EQ(failure, std::string("Error while opening codec for output stream ") + c.stream +
                           " - maybe incorrect parameters such as bit_rate, rate, width or height");
    EXPECT_TRUE(fs::is_empty(folder.Path()));
  }
}

// The chosen format's kind of filler runs, once; a row that names no format, or a
// format without a filler, leaves the record as it was.
TEST(OutputFillers, TheChosenFormatsKindRuns) {
  SettingsModel model;
  TOutputOptions untouched;
  EXPECT_EQ(FillOutputOptions(model, untouched), OutputFiller::None);  // nothing listed yet
  EXPECT_EQ(FillOutputOptions(nullptr, model, untouched), OutputFiller::None);
  EXPECT_EQ(FillOutputOptions(&kCatalogue[2], model, untouched), OutputFiller::None);
  EXPECT_EQ(untouched.VideoCodec, TOutputOptions().VideoCodec);
  EXPECT_EQ(untouched.ExtOptions, TOutputOptions().ExtOptions);
  FillFormatList(model);
  SelectFormat(model);
  TOutputOptions h264;  // the format a fresh list offers
  EXPECT_EQ(FillOutputOptions(model, h264), OutputFiller::Modern);
  EXPECT_EQ(h264.VideoCodec, "libx264");
  model.ComboOutputFormat.SelectRow(0);
  SelectFormat(model);
  TOutputOptions flv;
  EXPECT_EQ(FillOutputOptions(model, flv), OutputFiller::Generic);
  EXPECT_EQ(flv.VideoCodec, "flv");
}

}  // namespace
