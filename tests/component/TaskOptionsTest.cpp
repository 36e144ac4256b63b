// The task option records applied to real engine objects.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "component/ApplyTaskOptions.h"
#include "component/ExtOptions.h"
#include "component/HookRanges.h"
#include "component/OptionTime.h"
#include "engine/object/FFmpegParts.h"
#include "media/MediaLibraries.h"
#include "media/UtilLibrary.h"

namespace {

// Each test starts from a freshly reset engine. The media libraries must load first, because
// av_log_set_level and ResetEngine both call into them. If loading fails, the ASSERT stops the
// test and prints the loader's message.
class TaskOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    lavu.av_log_set_level(AV_LOG_QUIET);
    engine.ResetEngine();
  }

  // Applies the record and returns the exception text it raises, or "" when nothing is thrown. The
  // rejected-values table compares this string directly with the setter's message.
  std::string OutputError(const TOutputOptions& record) {
    try {
      ApplyOutputOptions(engine, record);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  // Reads an integer option from the engine's default video codec context by name. For example,
  // "b" holds the bit rate and "g" the GOP size, in the form the library stores them.
  int64_t VideoCodecOption(const char* name) {
    int64_t value = 0;
    lavu.av_opt_get_int(engine.DefaultCodecContext(AVMEDIA_TYPE_VIDEO), name, 0, &value);
    return value;
  }

  TFFmpeg engine;
};

// Every option a record could touch, as text, so that a whole state can be compared.
std::map<std::string, std::string> Snapshot(const TCustomFFmpeg& engine) {
  // Each field becomes a string, so two whole states can be compared as maps. The formats are
  // compared by pointer value, which shows a swapped format object without needing its name.
  const EngineOptions& o = engine.Options();
  // Turns any number into text through std::to_string, so bools come out as "0" or "1".
  auto s = [](auto value) { return std::to_string(value); };
  return {
      {"outputFormat", s(reinterpret_cast<uintptr_t>(o.outputFormat))},
      {"inputFormat", s(reinterpret_cast<uintptr_t>(o.inputFormat))},
      {"recordingTimeUs", s(o.recordingTimeUs)},
      {"startTimeUs", s(o.startTimeUs)},
      {"recordingTimestampS", s(o.recordingTimestampS)},
      {"programId", s(o.programId)},
      {"title", o.title},
      {"author", o.author},
      {"copyright", o.copyright},
      {"comment", o.comment},
      {"album", o.album},
      {"genre", o.genre},
      {"year", s(o.year)},
      {"track", s(o.track)},
      {"videoSyncMethod", s(o.videoSyncMethod)},
      {"audioSyncMethod", s(o.audioSyncMethod)},
      {"copyTimestamps", s(o.copyTimestamps)},
      {"frameRate", s(o.frameRate.num) + "/" + s(o.frameRate.den)},
      {"frameSize", s(o.frameWidth) + "x" + s(o.frameHeight)},
      {"aspect", s(o.frameAspectRatio)},
      {"crop", s(o.cropTop) + s(o.cropBottom) + s(o.cropLeft) + s(o.cropRight)},
      {"pad", s(o.padTop) + s(o.padBottom) + s(o.padLeft) + s(o.padRight)},
      {"padColor", s(o.padColor.yuv[0]) + "," + s(o.padColor.yuv[1]) + "," + s(o.padColor.yuv[2])},
      {"videoDisable", s(o.video.disable)},
      {"videoCodec", o.video.codecName + s(o.video.streamCopy)},
      {"videoCodecTag", s(o.video.codecTag)},
      {"audioSampleRate", s(o.audioSampleRate)},
      {"audioChannels", s(o.audioChannels)},
      {"audioDisable", s(o.audio.disable)},
      {"audioCodec", o.audio.codecName + s(o.audio.streamCopy)},
      {"audioCodecTag", s(o.audio.codecTag)},
      {"audioVolume", s(o.audioVolume)},
      {"audioLanguage", o.audio.language},
      {"subtitleDisable", s(o.subtitle.disable)},
      {"subtitleLanguage", o.subtitle.language},
      {"muxMaxDelayS", s(o.muxMaxDelayS)},
      {"muxPreloadS", s(o.muxPreloadS)},
      {"acceptedOptionNames", s(engine.AcceptedOptionNames().size())},
      {"totalOutputDurationMs", s(engine.TotalOutputDurationMs())},
  };
}

// Every field here is set away from its default. Applying an empty record must then change only
// the fields it writes whether set or not: both sync methods, both languages, copy timestamps and
// the pad colour. Everything else must be untouched.
TEST_F(TaskOptionsTest, AFreshOutputRecordChangesOnlyTheAlwaysAppliedFields) {
  // Non-default values everywhere a fresh record could wrongly write.
  engine.SetFrameSize("320x240");
  engine.SetAudioVolume(512);
  engine.SetAudioChannels(1);
  engine.SetTitle("kept");
  engine.SetRecordingTimeMs(5000);
  engine.SetAudioSync(1);
  engine.SetVideoSync(2);
  engine.SetAudioLanguage("eng");
  engine.SetSubtitleLanguage("fra");
  engine.SetCopyTimestamps(true);
  // The expected state is the snapshot taken before the apply, with only those unconditionally
  // written keys replaced by the values an unset record writes.
  std::map<std::string, std::string> expected = Snapshot(engine);
  expected["audioSyncMethod"] = "0";
  expected["videoSyncMethod"] = "-1";
  expected["audioLanguage"] = "";
  expected["subtitleLanguage"] = "";
  expected["copyTimestamps"] = "0";
  expected["padColor"] = "0,128,128";  // black; the engine's default is 16,128,128

  ApplyOutputOptions(engine, TOutputOptions{});
  EXPECT_EQ(Snapshot(engine), expected);
}

// Reset must restore each field's unset marker, not just clear it. Strings become "", numeric
// fields become -1, DefaultTVStandard becomes 1 and Timestamp becomes -1.0.
TEST_F(TaskOptionsTest, ResetWritesTheUnsetValues) {
  TOutputOptions output;
  output.FrameSize = "320x240";
  output.CropTop = 8;
  // Title is a fixed text block, so it is written and read through SetBlockText and BlockText
  // rather than assigned as a string.
  SetBlockText(output.Title, "title");
  output.DefaultTVStandard = 2;
  output.Reset();
  EXPECT_EQ(output.FrameSize, "");
  EXPECT_EQ(output.CropTop, -1);
  EXPECT_EQ(BlockText(output.Title), "");
  EXPECT_EQ(output.DefaultTVStandard, 1);
  EXPECT_EQ(output.Timestamp, -1.0);

  TInputOptions input;
  input.StartTime = 5;
  input.ExtOptions = "an";
  input.Reset();
  EXPECT_EQ(input.StartTime, -1);
  EXPECT_EQ(input.ProgramID, -1);
  EXPECT_EQ(input.ExtOptions, "");
}

// RecordingTime and StartTime are in milliseconds. Ten hours is 36000000 ms, which times 1000
// gives 36000000000 µs. That is far above the int32 limit of 2147483647, so the product must be
// formed in 64 bits.
TEST_F(TaskOptionsTest, TimesBecomeMicrosecondsWithoutWrapping) {
  TOutputOptions output;
  output.RecordingTime = 36000000;  // ten hours
  ApplyOutputOptions(engine, output);
  EXPECT_EQ(engine.Options().recordingTimeUs, 36000000000LL);
  // TotalOutputDurationMs carries the record's milliseconds unchanged, with no conversion to
  // microseconds.
  EXPECT_EQ(engine.TotalOutputDurationMs(), 36000000);

  struct StartCase {
    int32_t startTimeMs;
    int64_t expectedUs;
  };
  // A start time of -1 (unset) and 0 both end at 0 µs after a reset. Any positive value is
  // multiplied by 1000, so 1 ms becomes 1000 µs.
  for (const StartCase& c : {StartCase{0, 0}, StartCase{-1, 0}, StartCase{1, 1000},
                             StartCase{36000000, 36000000000LL}}) {
    // Resetting on each pass keeps one case's start time from carrying into the next.
    engine.ResetEngine();
    TInputOptions input;
    input.StartTime = c.startTimeMs;
    ApplyInputOptions(engine, input);
    EXPECT_EQ(engine.Options().startTimeUs, c.expectedUs) << c.startTimeMs;
  }
}

// A negative ProgramID is treated as unset and keeps the preset 3; 0 and 7 are written as given.
// The ternary picks 3 for every negative id, so the first pair's 0 never decides the outcome.
TEST_F(TaskOptionsTest, ProgramIdIsSetFromZeroUp) {
  for (const auto& [programId, expected] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{7, 7}}) {
    engine.ResetEngine();
    engine.SetProgramId(3);
    TInputOptions input;
    input.ProgramID = programId;
    ApplyInputOptions(engine, input);
    EXPECT_EQ(engine.Options().programId, programId < 0 ? 3 : expected) << programId;
  }
}

// The day count has 25569.0 as the Unix epoch. Seconds = (days − 25569) × 86400 + bias × 60,
// rounded to the nearest second. For example, 25569.5 with bias 0 gives 43200, and 25569.0 with
// bias 300 gives 18000.
TEST(OptionTimeTest, DayCountsBecomeUnixSecondsWithTheStandardBias) {
  struct Case {
    double dayCount;
    long biasMinutes;
    int64_t seconds;
  };
  const Case cases[] = {
      {25569.0, 0, 0},
      {25570.0, 0, 86400},
      {25569.0, -60, -3600},  // local time one hour ahead of UTC: midnight there is 23:00 UTC
      {25569.0, 300, 18000},  // five hours behind
      {25569.5, 0, 43200},
      {25569.0 + 0.4 / 86400, 0, 0},  // to the nearest second
      {25569.0 + 0.6 / 86400, 0, 1},
  };
  for (const Case& c : cases) {
    // The failure message prints both inputs, so a bad case can be found inside the table.
    EXPECT_EQ(DayCountToUnixSeconds(c.dayCount, c.biasMinutes), c.seconds)
        << c.dayCount << " " << c.biasMinutes;
  }
}

// A Timestamp of -1 keeps the engine's existing value (77 here). A Timestamp of 0 takes the
// current local time. A positive Timestamp is a day count converted like DayCountToUnixSeconds.
TEST_F(TaskOptionsTest, TimestampMinusOneKeepsZeroIsNowPositiveIsThatMoment) {
  engine.SetRecordingTimestampS(77);
  TOutputOptions output;
  ApplyOutputOptions(engine, output);
  EXPECT_EQ(engine.Options().recordingTimestampS, 77);

  output.Timestamp = 0;
  // The time is sampled before applying the record. The tolerance of 3605 s allows a
  // daylight-saving hour between local and standard time, plus five seconds of run time.
  const int64_t before = time(nullptr);
  ApplyOutputOptions(engine, output);
  // Now, in local time read back with the standard bias: off by the daylight hour at most.
  EXPECT_NEAR(static_cast<double>(engine.Options().recordingTimestampS),
              static_cast<double>(before), 3600 + 5);

  // This is ten days past the epoch day: 10 × 86400 = 864000 s, plus the standard bias converted
  // from minutes to seconds.
  output.Timestamp = 25569.0 + 10.0;
  ApplyOutputOptions(engine, output);
  EXPECT_EQ(engine.Options().recordingTimestampS, 10 * 86400 + StandardBiasMinutes() * 60);
}

// A line break may be CR, LF or CRLF, and CRLF counts as a single break. A blank line between two
// lines still yields a pair, with an empty name and an empty value.
TEST(ExtOptionsTest, SplitsLinesAndPairs) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* text;
    Pairs pairs;
  };
  const Case cases[] = {
      {"b=64000\r\nar=22050", {{"b", "64000"}, {"ar", "22050"}}},
      {"a=1\rb=2\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"  \r\n an \r\n", {{"an", ""}}},   // trimmed as a whole; no "=": empty value
      {"title=a=b", {{"title", "a=b"}}},  // split at the first "="
      {"b = 64000", {{"b ", " 64000"}}},  // blanks around "=" stay
      {"a=1\n\nb=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitExtOptions(c.text), c.pairs) << c.text;
}

// Ext options go through the same handlers as named options. "b" lands on the default video codec
// context, "ar" sets the sample rate, and "an" with no value disables audio.
TEST_F(TaskOptionsTest, ExtOptionsReachTheOptionHandlers) {
  ApplyExtOptions(engine, "b=64000\r\nar=22050\r\nan");
  EXPECT_EQ(VideoCodecOption("b"), 64000);
  EXPECT_EQ(engine.Options().audioSampleRate, 22050);
  EXPECT_TRUE(engine.Options().audio.disable);
}

// The record's fields win over the ext options. The always-written audio sync replaces async=3,
// and AudioVolume 300 replaces vol=100. r=30 survives because an unset FrameRate writes nothing.
TEST_F(TaskOptionsTest, RecordFieldsOverrideExtOptions) {
  TOutputOptions output;
  output.ExtOptions = "async=3\nvol=100\nr=30";
  output.AudioVolume = 300;
  ApplyOutputOptions(engine, output);
  EXPECT_EQ(engine.Options().audioSyncMethod, 0);  // applied always, even unset
  EXPECT_EQ(engine.Options().audioVolume, 300);
  EXPECT_EQ(engine.Options().frameRate.num, 30);  // unset FrameRate leaves it alone
}

// Ranges are comma-separated "start-end" pairs in milliseconds, multiplied by 1000 and sorted by
// start. A range whose end is below its start is dropped, while equal ends are kept. Empty items
// are skipped. An unparsable number reads as -1 ms, so "x-1000" survives as {-1000, 1000000}.
TEST(HookRangesTest, ParsesSortsAndDrops) {
  struct Case {
    const char* text;
    std::vector<THookRange> ranges;
  };
  const Case cases[] = {
      {"1000-5000, 20000-30000", {{1000000, 5000000}, {20000000, 30000000}}},
      {"5000-1000", {}},
      {"2000-3000,0-1000", {{0, 1000000}, {2000000, 3000000}}},
      {"abc", {}},  // start and end both -1000: dropped
      {"", {}},
      {" 7-7 ", {{7000, 7000}}},
      {"1000-x", {}},  // end -1000 before the start
      {"x-1000", {{-1000, 1000000}}},
      {"1-2,,3-4", {{1000, 2000}, {3000, 4000}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHookRanges(c.text), c.ranges) << c.text;
}

// One record sets many fields, and each is checked where it lands: in the engine options, in the
// default codec contexts, or as a packed tag.
TEST_F(TaskOptionsTest, FieldsReachTheirOptions) {
  TOutputOptions output;
  output.FrameSize = "320x240";
  output.CropTop = 8;
  output.PadLeft = 4;
  output.PadColor = 0x0000FF;  // red
  output.AudioCodec = "copy";
  output.VideoCodec = "mpeg4";
  output.AudioSampleRate = 22050;
  output.AudioBitrate = 64000;
  output.VideoBitrate = 300000;
  output.GOPSize = 30;
  output.VideoTag = "XVID";
  output.Year = 2001;
  SetBlockText(output.Title, "Title");
  SetBlockText(output.Genre, std::string(32, 'g'));  // a full block has no terminator
  ApplyOutputOptions(engine, output);

  const EngineOptions& o = engine.Options();
  EXPECT_EQ(o.frameWidth, 320);
  // The top crop is taken from the requested height: 240 − 8 = 232.
  EXPECT_EQ(o.frameHeight, 232);
  EXPECT_EQ(o.padLeft, 4);
  // The low byte of PadColor is red. Pure red converts to Y 76, U 85, V 255.
  EXPECT_EQ(o.padColor.yuv, (std::array<int, 3>{76, 85, 255}));
  EXPECT_TRUE(o.audio.streamCopy);
  EXPECT_EQ(o.video.codecName, "mpeg4");
  EXPECT_EQ(o.audioSampleRate, 22050);
  EXPECT_EQ(VideoCodecOption("b"), 300000);
  EXPECT_EQ(VideoCodecOption("g"), 30);
  int64_t audioBitRate = 0;
  lavu.av_opt_get_int(engine.DefaultCodecContext(AVMEDIA_TYPE_AUDIO), "b", 0, &audioBitRate);
  EXPECT_EQ(audioBitRate, 64000);
  // The four-character tag is packed with its first character in the lowest byte: 'X' 0x58, 'V'
  // 0x56, 'I' 0x49 and 'D' 0x44 give 0x44495658.
  EXPECT_EQ(o.video.codecTag, 0x44495658u);
  EXPECT_EQ(o.year, 2001);
  EXPECT_EQ(o.title, "Title");
  // A full 32-character block has no terminator, yet all 32 characters arrive.
  EXPECT_EQ(o.genre, std::string(32, 'g'));
}

// With the high byte set, only the low three RGB bytes count. So 0xFF0000FF must give the same YUV
// as 0x000000FF.
TEST_F(TaskOptionsTest, PadColorWithTheHighByteSetUsesItsRgb) {
  TOutputOptions output;
  output.PadColor = 0xFF0000FF;  // the old system-colour form
  ApplyOutputOptions(engine, output);
  const auto systemForm = engine.Options().padColor.yuv;
  output.PadColor = 0x000000FF;
  ApplyOutputOptions(engine, output);
  EXPECT_EQ(systemForm, engine.Options().padColor.yuv);
}

// Each case fills one bad field into a fresh record on a reset engine and must fail with the
// setter's exact message. An ext option ("s=bad") reaches the same setter and message as the
// FrameSize field. An unknown ext option name and a PacketSize are accepted without error.
TEST_F(TaskOptionsTest, RejectedValuesFailWithTheSettersMessage) {
  struct Case {
    std::function<void(TOutputOptions&)> fill;
    const char* message;
  };
  const Case cases[] = {
      {[](TOutputOptions& o) { o.FrameSize = "huge"; }, "Incorrect frame size"},
      {[](TOutputOptions& o) { o.CropTop = 8; },
       "Vertical crop dimensions are outside the range of the original image.\n"
       "Remember to crop first and scale second."},
      {[](TOutputOptions& o) {
         o.FrameSize = "320x240";
         o.CropTop = 3;
       },
       "Top crop size must be a multiple of 2"},
      {[](TOutputOptions& o) { o.AudioTag = "abc"; }, "audio tag parameter must be 4 chars"},
      {[](TOutputOptions& o) { o.VideoTag = "abcde"; }, "video tag parameter must be 4 chars"},
      {[](TOutputOptions& o) { o.ForceFormat = "nosuchformat"; },
       "Unknown output format: nosuchformat"},
      {[](TOutputOptions& o) { o.ExtOptions = "s=bad"; }, "Incorrect frame size"},
      {[](TOutputOptions& o) {
         o.PacketSize = 100;
         o.ExtOptions = "nosuchoption=1";
       },
       ""},  // ignored
  };
  for (const Case& c : cases) {
    // Resetting the engine keeps a value accepted in an earlier case from changing how a later
    // case is judged.
    engine.ResetEngine();
    TOutputOptions output;
    c.fill(output);
    EXPECT_EQ(OutputError(output), c.message);
  }

  // For the input record only the exception type is checked, not its text.
  TInputOptions input;
  input.ForceFormat = "nosuchformat";
  EXPECT_THROW(ApplyInputOptions(engine, input), FFMpegException);
}

// Target picks a disc preset, and TVStandard picks its norm. Standard 1 gives a 25 fps rate
// numerator and 576 or 288 lines; standard 2 gives a 30000 numerator and 480 lines. Targets 0 and
// 4 leave size and rate at the reset values of 0.
TEST_F(TaskOptionsTest, TargetAppliesTheDiscPresetWithItsNorm) {
  struct Case {
    int target;
    int standard;
    int width, height, rateNum;
  };
  const Case cases[] = {
      {3, 1, 720, 576, 25},                           // DVD, PAL
      {3, 2, 720, 480, 30000}, {1, 1, 352, 288, 25},  // VCD, PAL
      {2, 2, 480, 480, 30000}, {0, 1, 0, 0, 0},       // no target
      {4, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    engine.ResetEngine();
    TOutputOptions output;
    output.Target = c.target;
    output.TVStandard = c.standard;
    ApplyOutputOptions(engine, output);
    EXPECT_EQ(engine.Options().frameWidth, c.width) << c.target << " " << c.standard;
    EXPECT_EQ(engine.Options().frameHeight, c.height) << c.target << " " << c.standard;
    EXPECT_EQ(engine.Options().frameRate.num, c.rateNum) << c.target << " " << c.standard;
  }
}

// With TVStandard left unset, the norm is detected from the frame rate. A rate of 12 matches
// neither norm, so DefaultTVStandard decides: 1 gives PAL's 576 lines, while 2 and 0 both give
// 480.
TEST_F(TaskOptionsTest, AutoNormFallsBackToTheDefaultStandard) {
  // Nothing to detect a rate from: the fallback decides.
  for (const auto& [fallback, height] : {std::pair{1, 576}, std::pair{2, 480}, std::pair{0, 480}}) {
    engine.ResetEngine();
    engine.SetFrameRate("12");  // no norm of its own
    TOutputOptions output;
    output.Target = 3;
    output.DefaultTVStandard = fallback;
    ApplyOutputOptions(engine, output);
    EXPECT_EQ(engine.Options().frameHeight, height) << fallback;
  }
}

}  // namespace
