/*
 * Tests the engine's option parsing by name, through HandleOption and GenericOption, on the
 * EngineTest fixture's engine. Each test feeds name/value pairs and checks one of three things:
 * the stored options(), the error text from OptionError (empty when accepted), or lines captured
 * in logs. Options that have a dedicated handler store into the engine's option record. Other
 * known names go as generic options into the library's default codec, format or scaler contexts,
 * where av_opt_get_int reads them back. Tests within one case share one engine, so later checks
 * depend on earlier calls.
 */
#include <cmath>

#include "base/Text.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using OptionHandlers = EngineTest;

// Crops shrink the stored frame size: 480 - 10 = 470 in height and 640 - 40 = 600 in width.
TEST_F(OptionHandlers, CropsNeedTheFrameSizeAndShrinkIt) {
  engine.HandleOption("s", "640x480");
  engine.HandleOption("croptop", "10");
  EXPECT_EQ(options().frameHeight, 470);
  EXPECT_EQ(options().cropTop, 10);
  engine.HandleOption("cropleft", "40");
  EXPECT_EQ(options().frameWidth, 600);

  const std::string vertical =
      "Vertical crop dimensions are outside the range of the original image.\n"
      "Remember to crop first and scale second.";
  const std::string horizontal =
      "Horizontal crop dimensions are outside the range of the original image.\n"
      "Remember to crop first and scale second.";
  const struct {
    const char* name;
    const char* value;
    std::string error;
  } cases[] = {
      {"croptop", "480", vertical},
      {"cropbottom", "470", vertical},
      {"cropright", "600", horizontal},
      {"croptop", "3", "Top crop size must be a multiple of 2"},
      {"cropbottom", "5", "Bottom crop size must be a multiple of 2"},
      {"cropleft", "7", "Left crop size must be a multiple of 2"},
      {"cropright", "9", "Right crop size must be a multiple of 2"},
      {"padtop", "3", "Top pad size must be a multiple of 2"},
      {"padbottom", "3", "Bottom pad size must be a multiple of 2"},
      {"padleft", "3", "Left pad size must be a multiple of 2"},
      {"padright", "3", "Right pad size must be a multiple of 2"},
      {"cropleft", "-2", ""},  // negative: nothing
      {"padtop", "-3", ""},
  };
  // None of these values change the frame size or the padding, which the checks after the loop
  // confirm.
  for (const auto& c : cases)
    EXPECT_EQ(OptionError(c.name, c.value), c.error) << c.name << " " << c.value;
  EXPECT_EQ(options().frameHeight, 470);
  EXPECT_EQ(options().frameWidth, 600);
  EXPECT_EQ(options().padTop, 0);
}

TEST_F(OptionHandlers, FrameSizeAndRate) {
  EXPECT_EQ(OptionError("s", "641x480"), "Frame size must be a multiple of 2");
  // An odd width is stored even though the option is refused; the next accepted size overwrites
  // it.
  EXPECT_EQ(options().frameWidth, 641);  // stored before the check
  EXPECT_EQ(OptionError("s", "huge"), "Incorrect frame size");
  // Named sizes are accepted, and "vga" gives a width of 640.
  EXPECT_EQ(OptionError("s", "vga"), "");
  EXPECT_EQ(options().frameWidth, 640);
  EXPECT_EQ(OptionError("r", "30000/1001"), "");
  EXPECT_EQ(options().frameRate.num, 30000);
  EXPECT_EQ(options().frameRate.den, 1001);
  EXPECT_EQ(OptionError("r", "fast"), "Incorrect frame rate");
  // An empty rate is accepted and leaves the previous 30000/1001 in place.
  EXPECT_EQ(OptionError("r", ""), "");
  EXPECT_EQ(options().frameRate.num, 30000);
}

TEST_F(OptionHandlers, AspectRatio) {
  const struct {
    const char* value;
    double ratio;  // 0: rejected
  } cases[] = {
      {"16:9", 16.0 / 9}, {"4:3", 4.0 / 3}, {"1.5", 1.5}, {"2,35", 2.35},
      {"4:0", 0},         {"abc", 0},       {":3", 0},    {"0", 0},
  };
  for (const auto& c : cases) {
    // Cleared before each case, so a value left from the previous case cannot pass the check.
    options().frameAspectRatio = 0;
    const std::string error = OptionError("aspect", c.value);
    if (c.ratio == 0) {
      EXPECT_EQ(error, "Incorrect aspect ratio specification.") << c.value;
    } else {
      EXPECT_EQ(error, "") << c.value;
      EXPECT_NEAR(options().frameAspectRatio, c.ratio, 1e-4) << c.value;
    }
  }
}

TEST_F(OptionHandlers, QualityScaleBounds) {
  const struct {
    const char* value;
    bool accepted;
  } cases[] = {{"0", false},  {"256", false}, {"-1", false},
               {"255", true}, {"0.5", true},  {"31", true}};
  for (const auto& c : cases) {
    // The accepted range is above 0 and up to 255, fractions included; the last accepted value,
    // 31, is the one kept.
    EXPECT_EQ(OptionError("qscale", c.value), c.accepted ? "" : "qscale must be > 0.0 and <= 255")
        << c.value;
  }
  EXPECT_FLOAT_EQ(options().videoQScale, 31);
  EXPECT_EQ(OptionError("pass", "3"), "pass number can be only 1 or 2");
  EXPECT_EQ(OptionError("pass", "2"), "");
  EXPECT_EQ(options().pass, 2);
}

TEST_F(OptionHandlers, LowBitRateWarnsThroughTheLog) {
  const char* warning =
      "1 WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s";
  const struct {
    const char* name;
    const char* value;
    bool warns;
  } cases[] = {{"b", "64", true},
               {"b", "64000", false},
               {"vb", "500", true},
               {"ab", "64", true},
               {"ab", "64000", false}};
  // The low-rate warning is logged at level 1. Here 64 and 500 warn while 64000 does not.
  for (const auto& c : cases) {
    logs.clear();
    engine.HandleOption(c.name, c.value);
    EXPECT_EQ(Logged(warning), c.warns) << c.name << "=" << c.value;
  }
  int64_t audio = 0, video = 0;
  lavu.av_opt_get_int(engine.DefaultCodecContext(AVMEDIA_TYPE_AUDIO), "b", 0, &audio);
  lavu.av_opt_get_int(engine.DefaultCodecContext(AVMEDIA_TYPE_VIDEO), "b", 0, &video);
  EXPECT_EQ(audio, 64000);
  // "b" and "vb" write the video context and "ab" the audio one, so the video rate ends at the
  // last "vb" value, 500.
  EXPECT_EQ(video, 500);  // "b" and "vb" set the video rate only
}

TEST_F(OptionHandlers, IgnoredAndUnsupportedNames) {
  // These four names are refused with a fixed placeholder message.
  for (const char* name : {"threads", "absf", "vbsf", "sbsf"}) {
    EXPECT_EQ(OptionError(name, "2"), std::string("TODO: option - ") + name);
  }
  for (const char* name :
       {"y", "i", "L", "h", "version", "formats", "benchmark", "apre", "vpre", "spre"}) {
    logs.clear();
    EXPECT_EQ(OptionError(name, ""), "");
    EXPECT_EQ(logs, std::vector<std::string>{std::string("1 Do nothing: option - ") + name});
  }
  logs.clear();
  // An unknown name returns no error and logs nothing; only GenericOption reveals it as not
  // accepted.
  EXPECT_EQ(OptionError("no_such_option", "1"), "");
  EXPECT_FALSE(engine.GenericOption("no_such_option", "1"));
  EXPECT_TRUE(logs.empty());
}

TEST_F(OptionHandlers, CodecNamesAndStreamCopy) {
  // "copy" sets the stream-copy flag. A later codec name does not clear the flag, but a later
  // "copy" clears the video codec name.
  engine.HandleOption("acodec", "copy");
  engine.HandleOption("acodec", "mp2");
  EXPECT_TRUE(options().audio.streamCopy);
  EXPECT_EQ(options().audio.codecName, "mp2");
  engine.HandleOption("vcodec", "flv");
  engine.HandleOption("vcodec", "copy");
  EXPECT_TRUE(options().video.streamCopy);
  EXPECT_EQ(options().video.codecName, "");
  engine.HandleOption("scodec", "mov_text");
  EXPECT_EQ(options().subtitle.codecName, "mov_text");
}

TEST_F(OptionHandlers, CodecTagsAreFourCharacters) {
  engine.HandleOption("atag", "mp4a");
  // The four characters are packed with the first in the lowest byte.
  EXPECT_EQ(options().audio.codecTag,
            'm' | 'p' << 8 | '4' << 16 | static_cast<uint32_t>('a') << 24);
  engine.HandleOption("vtag", "XVID");
  EXPECT_EQ(options().video.codecTag & 0xFF, static_cast<uint32_t>('X'));
  EXPECT_EQ(OptionError("atag", "mp4"), "audio tag parameter must be 4 chars");
  EXPECT_EQ(OptionError("vtag", "DIVX5"), "video tag parameter must be 4 chars");
}

TEST_F(OptionHandlers, PadColorConvertsToFullRangeYuv) {
  const struct {
    const char* value;
    std::array<int, 3> yuv;
  } cases[] = {
      {"255", {76, 85, 255}},         // red
      {"0", {0, 128, 128}},           // black
      {"16777215", {255, 128, 128}},  // white
      {"$FF00", {150, 43, 21}},       // green
      {"0xFF0000", {29, 255, 107}},   // blue
  };
  for (const auto& c : cases) {
    engine.HandleOption("padcolor", c.value);
    EXPECT_EQ(options().padColor.yuv, c.yuv) << c.value;
  }
}

TEST_F(OptionHandlers, StreamTimeScale) {
  // The stream index must be 0 to 19, so 20 and -1 are both refused. Entries never set stay at 0.
  EXPECT_EQ(OptionError("itsscale", "20:1"), "stream index over MAX_STREAMS(20)");
  EXPECT_EQ(OptionError("itsscale", "-1:1"), "stream index over MAX_STREAMS(20)");
  engine.HandleOption("itsscale", "1:0.5");
  EXPECT_DOUBLE_EQ(options().inputStreamTimeScale[1], 0.5);
  EXPECT_DOUBLE_EQ(options().inputStreamTimeScale[0], 0);
}

TEST_F(OptionHandlers, QuantiserMatrices) {
  std::string text;
  // Builds "1,2,...,64"; each coefficient is stored in order.
  for (int i = 0; i < 64; ++i) text += (i ? "," : "") + std::to_string(i + 1);
  engine.HandleOption("intra_matrix", text);
  ASSERT_TRUE(options().intraMatrix);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(options().intraMatrix.get()[i], i + 1);

  // Drops the last value, leaving 63. The error names coefficient 62, the last one present, and
  // interMatrix stays unset.
  const std::string short63 = text.substr(0, text.rfind(','));
  EXPECT_EQ(OptionError("inter_matrix", short63),
            "Syntax error in matrix \"" + short63 + "\" at coeff 62");
  EXPECT_FALSE(options().interMatrix);
}

TEST_F(OptionHandlers, MatrixCoefficientsAreStrict) {
  std::vector<std::string> coefficients(64, "16");
  auto join = [](const std::vector<std::string>& items) {
    std::string text = items[0];
    for (size_t i = 1; i < items.size(); ++i) text += "," + items[i];
    return text;
  };
  const struct {
    int at;
    const char* value;  // at that coefficient
    int error;          // the coefficient named, or -1 for none
  } cases[] = {
      {5, " 20 ", -1}, {5, "2x", 5},   {0, "", 0},        {7, "0", 7},
      {9, "256", 9},   {63, "-1", 63}, {63, "16,16", 63},
  };
  for (const auto& c : cases) {
    std::vector<std::string> items = coefficients;
    items[c.at] = c.value;
    const std::string text = join(items);
    EXPECT_EQ(OptionError("intra_matrix", text),
              c.error < 0
                  ? ""
                  : Format("Syntax error in matrix \"%s\" at coeff %d", text.c_str(), c.error))
        << c.value;
  }
}

TEST_F(OptionHandlers, TimesAndSizes) {
  // Durations are stored in microseconds: 10 s is 10,000,000 µs, and TotalOutputDurationMs reports
  // 10000.
  engine.HandleOption("t", "10");
  EXPECT_EQ(options().recordingTimeUs, 10000000);
  EXPECT_EQ(engine.TotalOutputDurationMs(), 10000);
  // The hh:mm:ss.frac form gives 3600.5 s, which is 3,600,500,000 µs.
  engine.HandleOption("t", "01:00:00.5");
  EXPECT_EQ(options().recordingTimeUs, 3600500000LL);
  engine.HandleOption("ss", "1.5");
  EXPECT_EQ(options().startTimeUs, 1500000);
  engine.HandleOption("itsoffset", "-2");
  EXPECT_EQ(options().inputTsOffsetUs, -2000000);
  engine.HandleOption("fs", "1048576");
  EXPECT_EQ(options().outputSizeLimitBytes, 1048576);
  // An ISO date is stored as seconds since the epoch; 00:01:40 on the first day is 100.
  engine.HandleOption("timestamp", "1970-01-01T00:01:40Z");
  EXPECT_EQ(options().recordingTimestampS, 100);

  EXPECT_EQ(OptionError("t", "soon"), "Invalid duration specification for t: soon");
  EXPECT_EQ(OptionError("timestamp", "someday"),
            "Invalid date specification for timestamp: someday");
  // A zero duration is accepted but keeps the earlier limit.
  engine.HandleOption("t", "0");  // not above zero: no limit change
  EXPECT_EQ(options().recordingTimeUs, 3600500000LL);
}

TEST_F(OptionHandlers, StrictIntegers) {
  const struct {
    const char* value;
    int result;
    bool valid;
  } cases[] = {
      {"12", 12, true},  {"  12", 12, true}, {"-7", -7, true},          {"+7", 7, true},
      {"$10", 16, true}, {"0x1f", 31, true}, {"12a", 0, false},         {"", 0, false},
      {"1.5", 0, false}, {"12 ", 0, false},  {"99999999999", 0, false},
  };
  for (const auto& c : cases) {
    const std::string error = OptionError("vdt", c.value);
    if (c.valid) {
      EXPECT_EQ(error, "") << c.value;
      EXPECT_EQ(options().videoDiscard, c.result) << c.value;
    } else {
      EXPECT_EQ(error, std::string("'") + c.value + "' is not a valid integer value");
    }
  }
}

TEST_F(OptionHandlers, StreamAndMetaDataMaps) {
  // "file.stream" alone syncs to itself, giving 0,1,0,1; the ":file.stream" part names a separate
  // sync stream.
  engine.HandleOption("map", "0.1");
  engine.HandleOption("map", "1.2:0.0");
  // Number prefixes work per field: 0x1 is file 1, and 010 is octal, so stream 8.
  engine.HandleOption("map", "0x1.010");  // hexadecimal and octal
  // The first number is the output file and the second the input file.
  engine.HandleOption("map_meta_data", "0:1");
  ASSERT_EQ(options().streamMaps.size(), 3u);
  const TStreamMap& a = options().streamMaps[0];
  EXPECT_EQ((std::array{a.fileIndex, a.streamIndex, a.syncFileIndex, a.syncStreamIndex}),
            (std::array{0, 1, 0, 1}));
  const TStreamMap& b = options().streamMaps[1];
  EXPECT_EQ((std::array{b.fileIndex, b.streamIndex, b.syncFileIndex, b.syncStreamIndex}),
            (std::array{1, 2, 0, 0}));
  EXPECT_EQ(options().streamMaps[2].fileIndex, 1);
  EXPECT_EQ(options().streamMaps[2].streamIndex, 8);
  ASSERT_EQ(options().metaDataMaps.size(), 1u);
  EXPECT_EQ(options().metaDataMaps[0].outFile, 0);
  EXPECT_EQ(options().metaDataMaps[0].inFile, 1);

  // By media type: every stream of the type, or its n-th.
  engine.HandleOption("map", "1:a");
  engine.HandleOption("map", "0.v.2");
  ASSERT_EQ(options().streamMaps.size(), 5u);
  EXPECT_EQ(options().streamMaps[3].fileIndex, 1);
  EXPECT_EQ(options().streamMaps[3].mediaType, 'a');
  EXPECT_EQ(options().streamMaps[3].ofType, -1);
  EXPECT_EQ(options().streamMaps[4].mediaType, 'v');
  EXPECT_EQ(options().streamMaps[4].ofType, 2);
  EXPECT_EQ(options().streamMaps[2].mediaType, '\0');
  EXPECT_EQ(OptionError("map", "0:a:-1"), "Invalid stream map: 0:a:-1");
  // Trims back to three maps, then fills to MAX_STREAM_MAPS, so the next map is refused and the
  // count stays at the limit.
  options().streamMaps.resize(3);

  for (int i = 3; i < MAX_STREAM_MAPS; ++i) engine.HandleOption("map", "0.0");
  EXPECT_NE(OptionError("map", "0.0"), "");
  EXPECT_EQ(options().streamMaps.size(), static_cast<size_t>(MAX_STREAM_MAPS));
}

TEST_F(OptionHandlers, FormatsByName) {
  // A name that is both a demuxer and a muxer sets both formats; "mp4" sets the output one only.
  engine.HandleOption("f", "avi");
  EXPECT_NE(options().inputFormat, nullptr);
  EXPECT_NE(options().outputFormat, nullptr);
  engine.HandleOption("f", "mp4");  // a muxer name only
  EXPECT_NE(options().outputFormat, nullptr);
  EXPECT_EQ(OptionError("f", "nosuch"), "Unknown input or output format: nosuch");

  logs.clear();
  // "pgmyuv" is replaced by image2 with a compatibility flag and one level 1 deprecation line.
  engine.HandleOption("f", "pgmyuv");
  EXPECT_TRUE(options().pgmyuvCompatibility);
  EXPECT_STREQ(options().outputFormat->name, "image2");
  EXPECT_EQ(logs, std::vector<std::string>{"1 pgmyuv format is deprecated, use image2"});

  EXPECT_EQ(ErrorOf([&] { engine.SetInputFormat("nosuch"); }), "Unknown input format: nosuch");
  EXPECT_EQ(ErrorOf([&] { engine.SetOutputFormat("nosuch"); }), "Unknown output format: nosuch");
  // An empty output format name raises no error.
  EXPECT_EQ(ErrorOf([&] { engine.SetOutputFormat(""); }), "");
}

// Each entry reads back an option under the library's own name, so "gop" is read as "g" and "abt"
// as "bt". Context 0 is video and 1 is audio, matching the libraries' media type numbers.
TEST_F(OptionHandlers, GenericOptionsLandInTheirContexts) {
  const struct {
    const char* name;
    const char* value;
    void* (*context)(TCustomFFmpeg&);
    const char* readAs;
    int64_t expected;
  } cases[] = {
      {"gop", "30", [](TCustomFFmpeg& e) -> void* { return e.DefaultCodecContext(0); }, "g", 30},
      {"maxrate", "9000000", [](TCustomFFmpeg& e) -> void* { return e.DefaultCodecContext(0); },
       "maxrate", 9000000},
      {"ar", "22050", nullptr, nullptr, 0},  // a handler, not a generic option
      {"packetsize", "2324", [](TCustomFFmpeg& e) -> void* { return e.DefaultFormatContext(); },
       "packetsize", 2324},
      {"sws_flags", "1", [](TCustomFFmpeg& e) -> void* { return e.DefaultScaler(); }, "sws_flags",
       1},
      {"ab", "96000", [](TCustomFFmpeg& e) -> void* { return e.DefaultCodecContext(1); }, "b",
       96000},
      {"abt", "1000", [](TCustomFFmpeg& e) -> void* { return e.DefaultCodecContext(1); }, "bt",
       1000},
  };
  for (const auto& c : cases) {
    engine.HandleOption(c.name, c.value);
    if (c.context == nullptr) continue;
    int64_t value = 0;
    ASSERT_GE(lavu.av_opt_get_int(c.context(engine), c.readAs, 0, &value), 0) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
  EXPECT_EQ(options().audioSampleRate, 22050);
  // The generic names the engine reports must include the library-side names written above.
  const std::vector<std::string> accepted = engine.AcceptedOptionNames();
  for (const char* name : {"g", "maxrate", "packetsize", "sws_flags", "ab", "bt"}) {
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), name), accepted.end())
        << name << " in " << ::testing::PrintToString(accepted);
  }
  // Names this generation keeps elsewhere are accepted too.
  EXPECT_TRUE(engine.GenericOption("flags", "+SCAN_OFFSET"));
  EXPECT_TRUE(engine.GenericOption("muxrate", "1411200"));
  EXPECT_FALSE(engine.GenericOption(" ", "1"));
  EXPECT_FALSE(engine.GenericOption("g", " "));
}

TEST_F(OptionHandlers, SampleRateAndChannelsOnlyWhenPositive) {
  // Values that are not positive are ignored, so the defaults of 44100 Hz and 2 channels remain.
  engine.HandleOption("ar", "0");
  engine.HandleOption("ac", "-1");
  EXPECT_EQ(options().audioSampleRate, 44100);
  EXPECT_EQ(options().audioChannels, 2);
  engine.HandleOption("ac", "1");
  EXPECT_EQ(options().audioChannels, 1);
}

TEST_F(OptionHandlers, StatisticsFileNames) {
  // An empty value makes a name whose last 17 characters are "vstats_", six more characters, then
  // ".log".
  engine.HandleOption("vstats", "");
  const std::string name = options().vstatsFileName;
  ASSERT_GE(name.size(), 16u);
  EXPECT_EQ(name.substr(name.size() - 17, 7), "vstats_");
  EXPECT_EQ(name.substr(name.size() - 4), ".log");
  // An explicit file name is stored as given.
  engine.HandleOption("vstats_file", "/tmp/v.log");
  EXPECT_EQ(options().vstatsFileName, "/tmp/v.log");
}

TEST_F(OptionHandlers, SwitchesLevelsAndStreamsWithoutAnOutput) {
  // Switches take no value and only set their flags.
  engine.HandleOption("copyts", "");
  engine.HandleOption("shortest", "");
  engine.HandleOption("an", "");
  EXPECT_TRUE(options().copyTimestamps);
  EXPECT_TRUE(options().shortest);
  EXPECT_TRUE(options().audio.disable);
  engine.HandleOption("v", "2");
  EXPECT_EQ(options().verbosity, 2);
  engine.HandleOption("pix_fmt", "yuv422p");
  EXPECT_EQ(options().framePixelFormat, AV_PIX_FMT_YUV422P);
  logs.clear();
  // "list" logs the known pixel formats, one or more lines each, instead of setting one.
  engine.HandleOption("pix_fmt", "list");
  EXPECT_GT(logs.size(), 40u);
  // These options need an output file to attach a stream to, and there is none here.
  for (const char* name : {"newvideo", "newaudio", "newsubtitle"}) {
    EXPECT_EQ(OptionError(name, ""), "At least one output file must be specified");
  }
  // A hook library that cannot be loaded is refused with its path in the message.
  EXPECT_EQ(OptionError("vhook", "/nowhere/hook.so"),
            "Failed to add video hook function: /nowhere/hook.so");
}

}  // namespace
