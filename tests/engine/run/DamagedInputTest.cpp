// Damaged and hostile inputs: streams a run cannot take, time stamps far from their
// content, values from files and options that would overflow.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/DamagedClips.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

struct OutputCase {
  const char* extension;
  std::vector<std::pair<std::string, std::string>> options;
};

// Three containers of different kinds (index, interleaved chunks, tagged packets), with
// codecs they take: where damaged stamps would show.
std::vector<OutputCase> StampedOutputs() {
  return {
      {".mp4", {{"vcodec", "mpeg4"}, {"acodec", "aac"}}},
      {".avi", {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}},
      {".flv", {{"acodec", "libmp3lame"}, {"ar", "22050"}}},
  };
}

class DamagedInput : public EngineTest {
 protected:
  struct Outcome {
    std::string error;  // "" when the run ended well
    int lastDurationMs = -1;
  };

  // Converts `input` into `output` with `options`; the last progress report's position.
  Outcome Convert(const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& options,
                  const std::string& output) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    lavu.av_log_set_level(AV_LOG_QUIET);
    Outcome outcome;
    task.onProgress = [&](TCustomFFmpeg&, int, int, int durationMs, float, float, int64_t, int) {
      outcome.lastDurationMs = durationMs;
    };
    if (!task.OpenInput(input)) {
      outcome.error = "input: " + task.LastError();
      return outcome;
    }
    for (const auto& [name, value] : options) task.HandleOption(name, value);
    if (!task.OpenOutput(output)) {
      outcome.error = "output: " + task.LastError();
      return outcome;
    }
    task.Start(false);
    if (task.ExceptionRaised()) outcome.error = task.ExceptionMessage();
    return outcome;
  }
};

TEST_F(DamagedInput, AStreamNoRunCanTakeFailsTheTaskWithItsReason) {
  const struct {
    HeaderDamage damage;
    const char* error;
  } cases[] = {
      {HeaderDamage::UnknownVideoCodec,
       "Input stream #0.0 cannot be decoded: its codec is unknown"},
      {HeaderDamage::VideoWithoutPixelFormat,
       "Input stream #0.0 cannot be decoded: its pixel format is unknown"},
      {HeaderDamage::AudioWithoutChannels,
       "Input stream #0.1 cannot be decoded: its channel count is unknown or out of range"},
  };
  for (const auto& c : cases) {
    const fs::path input = WriteDamagedClip(c.damage, folder_);
    // Rescaled and resampled: the set-up would reach the scaler and the resampler.
    const Outcome outcome =
        Convert(input.string(), {{"s", "160x120"}, {"ar", "22050"}}, Out("out.flv"));
    EXPECT_EQ(outcome.error, c.error) << input;
  }
}

TEST_F(DamagedInput, ADamagedStreamIsPassedOverForASoundOneOfItsKind) {
  // The sound stream comes second: the automatic choice skips the damaged first.
  const fs::path damaged = WriteDamagedClip(HeaderDamage::AudioWithoutChannels, folder_);
  const fs::path sound = FixturePath(Fixture::Mp3);
  TFFmpeg task;
  task.ResetEngine();
  task.SetLogLevel(-1);
  ASSERT_TRUE(task.OpenInput(damaged.string()));
  ASSERT_TRUE(task.OpenInput(sound.string()));
  task.HandleOption("vn", "");
  ASSERT_TRUE(task.OpenOutput(Out("sound.wav")));
  task.Start(false);
  ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
  EXPECT_NEAR(ReadMediaFacts(Out("sound.wav")).audioSeconds, 2.0, 0.1);
}

// A 3.6 s clip whose stamps lie about where its content is: one stream starting hours
// after the other, or stamps jumping hours ahead midway.
TEST_F(DamagedInput, FarStampsGiveAsLongAnOutputAsTheContent) {
  constexpr double kHours = 1000 * 3600.0;
  const struct {
    const char* name;
    AVMediaType type;
    double fromS;
  } cases[] = {
      {"video-late.mkv", AVMEDIA_TYPE_VIDEO, 0},   {"video-late.nut", AVMEDIA_TYPE_VIDEO, 0},
      {"audio-late.mkv", AVMEDIA_TYPE_AUDIO, 0},   {"video-jumps.mkv", AVMEDIA_TYPE_VIDEO, 1.5},
      {"video-jumps.ts", AVMEDIA_TYPE_VIDEO, 1.5},
  };
  for (const auto& c : cases) {
    // The source in the same container, so that its streams carry what that one needs.
    ClipSpec spec{.fileName = "source" + fs::path(c.name).extension().string()};
    spec.seconds = 3.6;
    const fs::path input =
        WriteShiftedCopy(WriteClip(spec, folder_), folder_ / c.name, c.type, c.fromS, kHours);
    const std::string output = Out(std::string(c.name) + ".avi");
    const Outcome outcome = Convert(input.string(), {}, output);
    ASSERT_EQ(outcome.error, "") << c.name;
    const MediaFacts facts = ReadMediaFacts(output);
    EXPECT_NEAR(facts.videoSeconds, 3.6, 0.25) << c.name;
    EXPECT_NEAR(facts.audioSeconds, 3.6, 0.25) << c.name;
    EXPECT_LE(facts.videoFrames, 96) << c.name;
    EXPECT_NEAR(outcome.lastDurationMs, 3600, 250) << c.name;
  }
}

TEST_F(DamagedInput, KeptStampsFillAGapForTheThresholdOnlyAndObeyTheTimeLimit) {
  ClipSpec spec{.fileName = "source.mkv"};
  spec.seconds = 3.6;
  const fs::path input = WriteShiftedCopy(WriteClip(spec, folder_), folder_ / "late.mkv",
                                          AVMEDIA_TYPE_VIDEO, 0, 1000 * 3600.0);
  using O = std::vector<std::pair<std::string, std::string>>;
  const struct {
    O options;
    double videoS;  // at most
  } cases[] = {
      // The video's start is kept: its first picture fills the threshold, then the
      // pictures follow without the rest of the gap.
      {O{{"copyts", ""}}, 10 + 3.6 + 0.2},
      {O{{"copyts", ""}, {"dts_delta_threshold", "2"}}, 2 + 3.6 + 0.2},
      {O{{"copyts", ""}, {"t", "2"}}, 2.1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string output = Out("kept" + std::to_string(n++) + ".avi");
    ASSERT_EQ(Convert(input.string(), c.options, output).error, "") << output;
    const MediaFacts facts = ReadMediaFacts(output);
    EXPECT_LE(facts.videoSeconds, c.videoS) << output;
    EXPECT_LE(facts.videoFrames, static_cast<int>(c.videoS * 25) + 1) << output;
  }
}

// Stamps that step back or jitter, as recorders, edits and bad transmissions leave them:
// every output is done, as long as the content, its picture and sound together.
TEST_F(DamagedInput, StampsThatStepBackOrJitterGiveAsLongAnOutputAsTheContent) {
  constexpr double kSeconds = 6;
  const struct {
    StampDamage damage;
    const char* name;
    double apartS;  // picture and sound may end this far apart at most
  } damages[] = {
      {StampDamage::FlvStepBack, "step-back", 0.3},
      {StampDamage::FlvAudioStepsBack, "audio-steps-back", 0.3},
      {StampDamage::TsJitter, "jitter", 0.3},
      // Damage takes sound with it, which a container without stamps cannot show.
      {StampDamage::TsDamagedPackets, "damaged-packets", 1.0},
  };
  const std::vector<OutputCase> outputs = StampedOutputs();
  for (const auto& d : damages) {
    const fs::path input = WriteStampDamagedClip(d.damage, kSeconds, folder_);
    for (const auto& o : outputs) {
      const std::string output = Out(std::string(d.name) + "-out" + o.extension);
      ASSERT_EQ(Convert(input.string(), o.options, output).error, "") << output;
      const MediaFacts facts = ReadMediaFacts(output);
      EXPECT_GE(facts.videoSeconds, 0.8 * kSeconds) << output;
      EXPECT_LE(facts.videoSeconds, kSeconds + 0.2) << output;
      EXPECT_GE(facts.audioSeconds, 0.8 * kSeconds) << output;
      EXPECT_LE(facts.audioSeconds, kSeconds + 0.2) << output;
      EXPECT_NEAR(facts.videoSeconds, facts.audioSeconds, d.apartS) << output;
    }
  }
}

// An interrupted download: the file ends long before its header says. The run fails
// with how much was read, and its output keeps that much; a whole file is done. AVI and
// WAV too, whose cut headers the library replaces by what it finds.
TEST_F(DamagedInput, AnInputThatEndsEarlyFailsAndKeepsWhatWasRead) {
  using O = std::vector<std::pair<std::string, std::string>>;
  const O video{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}};
  const ClipSpec sound{.fileName = "whole.wav",
                       .videoCodec = "",
                       .audioCodec = "pcm_s16le",
                       .sampleRateHz = 22'050,
                       .channels = 1};
  const struct {
    ClipSpec spec;
    const char* output;
    O options;
  } cases[] = {
      {ClipSpec{.fileName = "whole.mkv"}, "mkv.avi", video},
      {ClipSpec{.fileName = "whole.avi"}, "avi.avi", video},
      {sound, "wav.wav", O{}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.spec.fileName);
    c.spec.seconds = 6;
    const fs::path whole = WriteClip(c.spec, folder_);
    const fs::path cut = folder_ / ("cut" + whole.extension().string());
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) / 2);

    EXPECT_EQ(Convert(whole.string(), c.options, Out(std::string("whole-") + c.output)).error, "");
    const std::string error = Convert(cut.string(), c.options, Out(c.output)).error;
    EXPECT_TRUE(error ==
                    "the input ends early: 0:02 of 0:06 read; the output holds what was read" ||
                error == "the input ends early: 0:03 of 0:06 read; the output holds what was read")
        << error;
    const MediaFacts facts = ReadMediaFacts(Out(c.output));
    if (facts.video != AV_CODEC_ID_NONE) {
      EXPECT_NEAR(facts.videoSeconds, 3, 0.6);
    }
    EXPECT_NEAR(facts.audioSeconds, 3, 0.6);
  }
}

// A file that fails to read on after all its header promised has not ended early.
TEST_F(DamagedInput, ReadingPastWhatTheHeaderPromisedIsNoEarlyEnd) {
  ClipSpec spec{.fileName = "long.rm", .videoCodec = "rv20", .audioCodec = "ac3"};
  spec.seconds = 3;
  const fs::path input = WriteClip(spec, folder_);
  DeclareRealMediaLength(input, 1);
  fs::resize_file(input, fs::file_size(input) * 9 / 10);  // the last packets cut
  const Outcome outcome =
      Convert(input.string(), {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}, Out("long.avi"));
  EXPECT_EQ(outcome.error, "");
  EXPECT_GT(ReadMediaFacts(Out("long.avi")).videoSeconds, 2);
}

// However a stream's start lies beyond the length its header gives, no track of the
// output lasts longer than half as long again as the input and a second.
TEST_F(DamagedInput, NoTrackOutlastsItsBudget) {
  constexpr double kSeconds = 1.5, kLateS = 3;
  constexpr double kBudgetS = 1.5 * kSeconds + 1;
  std::vector<OutputCase> outputs = StampedOutputs();
  outputs.push_back({".mkv", {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}});
  ClipSpec spec{.fileName = "source.mkv"};
  spec.seconds = kSeconds;
  const fs::path source = WriteClip(spec, folder_);
  for (AVMediaType late : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
    const fs::path input = WriteShiftedCopy(
        source, folder_ / (late == AVMEDIA_TYPE_AUDIO ? "late-sound.mkv" : "late-picture.mkv"),
        late, 0, kLateS);
    DeclareMatroskaLength(input, kSeconds);
    for (const auto& o : outputs) {
      const std::string output = Out(input.stem().string() + "-out" + o.extension);
      ASSERT_EQ(Convert(input.string(), o.options, output).error, "") << output;
      const MediaFacts facts = ReadMediaFacts(output);
      EXPECT_LE(facts.spanSeconds, kBudgetS + 0.05) << output;
      EXPECT_LE(facts.headerSeconds, kBudgetS + 0.05) << output;
      EXPECT_GT(facts.videoSeconds, 0.5) << output;
      EXPECT_GT(facts.audioSeconds, 0.5) << output;
    }
  }
}

TEST_F(DamagedInput, OptionValuesOutsideTheirRangeAreRefused) {
  const struct {
    const char* name;
    const char* value;
    const char* error;
  } cases[] = {
      {"vol", "99999999", "vol 99999999 is out of range (0 to 65536)"},
      {"vol", "-1", "vol -1 is out of range (0 to 65536)"},
      {"t", "-5", "t must not be negative: -5"},
      {"ss", "-1", "ss must not be negative: -1"},
      {"r", "2000000000", "Frame rate 2000000000 is out of range (above 0, at most 1000)"},
      {"r", "1/0", "Incorrect frame rate"},
      {"ac", "65", "ac 65 is out of range (1 to 64)"},
      {"ar", "10000000", "ar 10000000 is out of range (1 to 768000)"},
      {"b", "5000000000", "b 5000000000 is out of range (0 to 1000000000)"},
      {"ab", "-64000", "Invalid bit rate for ab: -64000"},
      {"s", "40000x40000", "Frame size 40000x40000 is too large"},
      {"padtop", "100000", "Top pad size 100000 is out of range (0 to 16384)"},
      {"muxdelay", "1e12", "muxdelay 1e+12 is out of range (0 to 1000)"},
      {"async", "-2147483648", "async -2147483648 is out of range (0 to 768000)"},
      {"dc", "-2147483648", "dc -2147483648 is out of range (0 to 24)"},
      {"vframes", "-1", "vframes -1 is out of range (0 to 2147483647)"},
      {"fs", "-1", "fs -1 is out of range (0 to 9223372036854775807)"},
      {"itsscale", "0:1e300", "itsscale 1e+300 is out of range (0 to 1e+06)"},
      {"pix_fmt", "nosuch", "Unknown pixel format: nosuch"},
  };
  for (const auto& c : cases) EXPECT_EQ(OptionError(c.name, c.value), c.error) << c.name;
  // A refused bit rate leaves the one before.
  engine.HandleOption("b", "300000");
  OptionError("b", "5000000000");
  int64_t bitRate = 0;
  lavu.av_opt_get_int(engine.DefaultCodecContext(AVMEDIA_TYPE_VIDEO), "b", 0, &bitRate);
  EXPECT_EQ(bitRate, 300000);
  EXPECT_EQ(options().audioVolume, 256);
}

TEST_F(DamagedInput, TheLoudestVolumeClipsInsteadOfOverflowing) {
  // Under the sanitizers an overflow in the scaling would end the test.
  const Outcome outcome =
      Convert(FixturePath(Fixture::Wav).string(), {{"vol", "65536"}}, Out("loud.wav"));
  EXPECT_EQ(outcome.error, "");
  EXPECT_NEAR(ReadMediaFacts(Out("loud.wav")).audioSeconds, 2.0, 0.05);
}

TEST_F(DamagedInput, AudioThatChangesItsLayoutMidwayIsConverted) {
  // Two MP3 files one after the other: the stream's second half has one channel.
  ClipSpec stereo{.fileName = "stereo.mp3", .videoCodec = "", .audioCodec = "libmp3lame"};
  stereo.seconds = 1;
  ClipSpec mono = stereo;
  mono.fileName = "mono.mp3";
  mono.channels = 1;
  const std::string joined = Out("joined.mp3");
  {
    std::ofstream out(joined, std::ios::binary);
    for (const ClipSpec& spec : {stereo, mono}) {
      std::ifstream in(WriteClip(spec, folder_), std::ios::binary);
      out << in.rdbuf();
    }
  }
  for (const char* output : {"joined.wav", "joined.flv"}) {
    EXPECT_EQ(Convert(joined, {}, Out(output)).error, "") << output;
    EXPECT_NEAR(ReadMediaFacts(Out(output)).audioSeconds, 2.0, 0.2) << output;
  }
}

}  // namespace
