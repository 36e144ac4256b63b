/*
 * Checks what the "target" option sets up: frame size, rate, muxer, codec names, audio format,
 * aspect, and the default codec and format options of each disc or DV preset. It also covers how
 * the PAL or NTSC norm is chosen when the target does not name one, from an opened input, from the
 * "r" option, or from a fallback, and what gets logged about that choice. Channel and aspect
 * values given before the target are kept, and bad targets report errors. Most cases build a fresh
 * TFFmpeg and call ResetEngine, so no option state carries over between them.
 */
#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

using Targets = EngineTest;

// Reads an integer option from the engine's default codec context for one media type. The value
// starts at 0, so an option that cannot be read comes back as 0.
int64_t CodecOption(TCustomFFmpeg& engine, int type, const char* name) {
  int64_t value = 0;
  lavu.av_opt_get_int(engine.DefaultCodecContext(type), name, 0, &value);
  return value;
}

TEST_F(Targets, EveryTargetInEveryNorm) {
  const struct {
    const char* value;
    int width, height;
    AVRational rate;
    const char* format;
    const char* videoCodec;
    const char* audioCodec;
    int64_t gop, bitRate, audioBitRate;
    int sampleRate;
    float aspect;
  } cases[] = {
      {"pal-vcd",
       352,
       288,
       {25, 1},
       "vcd",
       "mpeg1video",
       "mp2",
       15,
       1150000,
       224000,
       44100,
       4.0f / 3},
      {"ntsc-vcd",
       352,
       240,
       {30000, 1001},
       "vcd",
       "mpeg1video",
       "mp2",
       18,
       1150000,
       224000,
       44100,
       4.0f / 3},
      {"film-vcd",
       352,
       240,
       {24000, 1001},
       "vcd",
       "mpeg1video",
       "mp2",
       18,
       1150000,
       224000,
       44100,
       4.0f / 3},
      {"pal-svcd",
       480,
       576,
       {25, 1},
       "svcd",
       "mpeg2video",
       "mp2",
       15,
       2040000,
       224000,
       44100,
       4.0f / 3},
      {"ntsc-svcd",
       480,
       480,
       {30000, 1001},
       "svcd",
       "mpeg2video",
       "mp2",
       18,
       2040000,
       224000,
       44100,
       4.0f / 3},
      {"pal-dvd",
       720,
       576,
       {25, 1},
       "dvd",
       "mpeg2video",
       "ac3",
       15,
       6000000,
       448000,
       48000,
       16.0f / 9},
      {"ntsc-dvd",
       720,
       480,
       {30000, 1001},
       "dvd",
       "mpeg2video",
       "ac3",
       18,
       6000000,
       448000,
       48000,
       16.0f / 9},
      {"pal-dv", 720, 576, {25, 1}, "dv", "", "", 0, 0, 0, 48000, 0},
      {"ntsc-dv50", 720, 480, {30000, 1001}, "dv", "", "", 0, 0, 0, 48000, 0},
  };
  // Each preset gets its own engine, so values set by one target cannot satisfy the checks of the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TFFmpeg task;
    task.ResetEngine();
    task.HandleOption("target", c.value);
    const EngineOptions& o = task.Options();
    EXPECT_EQ(o.frameWidth, c.width);
    EXPECT_EQ(o.frameHeight, c.height);
    EXPECT_EQ(o.frameRate.num, c.rate.num);
    EXPECT_EQ(o.frameRate.den, c.rate.den);
    ASSERT_NE(o.outputFormat, nullptr);
    EXPECT_STREQ(o.outputFormat->name, c.format);
    EXPECT_EQ(o.video.codecName, c.videoCodec);
    EXPECT_EQ(o.audio.codecName, c.audioCodec);
    EXPECT_EQ(o.audioSampleRate, c.sampleRate);
    EXPECT_EQ(o.audioChannels, 2);
    // The DV rows expect an aspect of 0, so DV targets leave the aspect unset while the disc
    // presets set 4:3 or 16:9.
    EXPECT_NEAR(o.frameAspectRatio, c.aspect, 1e-4);
    // Only the disc presets set encoder defaults; the DV rows have a gop of 0 and skip these
    // checks.
    if (c.gop != 0) {
      EXPECT_EQ(CodecOption(task, AVMEDIA_TYPE_VIDEO, "g"), c.gop);
      EXPECT_EQ(CodecOption(task, AVMEDIA_TYPE_VIDEO, "b"), c.bitRate);
      EXPECT_EQ(CodecOption(task, AVMEDIA_TYPE_AUDIO, "b"), c.audioBitRate);
    }
  }
}

TEST_F(Targets, DetailsOfTheDiscPresets) {
  // pal-vcd also sets a mux preload, a muxer packet size, a minimum rate equal to its bit rate,
  // and a buffer size on the default contexts.
  engine.HandleOption("target", "pal-vcd");
  EXPECT_FLOAT_EQ(options().muxPreloadS, 0.44f);
  int64_t packetSize = 0;
  lavu.av_opt_get_int(engine.DefaultFormatContext(), "packetsize", 0, &packetSize);
  EXPECT_EQ(packetSize, 2324);
  EXPECT_EQ(CodecOption(engine, AVMEDIA_TYPE_VIDEO, "minrate"), 1150000);
  EXPECT_EQ(CodecOption(engine, AVMEDIA_TYPE_VIDEO, "bufsize"), 327680);

  // All three DV targets are applied to one engine, and each one overrides the pixel format left
  // by the one before it.
  TFFmpeg dv;
  dv.ResetEngine();
  dv.HandleOption("target", "ntsc-dv");
  EXPECT_EQ(dv.Options().framePixelFormat, AV_PIX_FMT_YUV411P);
  dv.HandleOption("target", "pal-dv");
  EXPECT_EQ(dv.Options().framePixelFormat, AV_PIX_FMT_YUV420P);
  dv.HandleOption("target", "pal-dv50");
  EXPECT_EQ(dv.Options().framePixelFormat, AV_PIX_FMT_YUV422P);
}

// A channel count set before the target is raised to 2 when it is 1. It is kept at 6 for SVCD and
// DVD, but VCD forces 2 in every case. An aspect of 2.35 given first survives every target.
TEST_F(Targets, ChannelsAndAspectGivenBeforeAreRespected) {
  const struct {
    const char* target;
    int channelsBefore, channelsAfter;
  } cases[] = {{"pal-svcd", 1, 2},
               {"pal-svcd", 6, 6},
               {"pal-dvd", 1, 2},
               {"pal-dvd", 6, 6},
               {"pal-vcd", 6, 2}};
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.HandleOption("ac", std::to_string(c.channelsBefore));
    task.HandleOption("aspect", "2.35");
    task.HandleOption("target", c.target);
    EXPECT_EQ(task.Options().audioChannels, c.channelsAfter) << c.target << " " << c.channelsBefore;
    EXPECT_NEAR(task.Options().frameAspectRatio, 2.35, 1e-4) << c.target;
  }
}

// For a norm-less target, the norm comes from the input's rate (25 fps gives PAL, 288 lines) or
// the "r" option. When neither decides, a fallback is used, and the choice is logged at level 1.
TEST_F(Targets, NormDetection) {
  // From an opened 25 fps input.
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  engine.HandleOption("target", "vcd");
  EXPECT_TRUE(Logged("1 Assuming PAL for target."));
  EXPECT_EQ(options().frameHeight, 288);

  // From the frame rate option alone.
  TFFmpeg ntsc;
  ntsc.ResetEngine();
  std::vector<std::string> lines;
  // Records each log call as "<level> <text>" so that whole lines can be compared.
  ntsc.onLog = [&](TCustomFFmpeg&, int level, const std::string& t) {
    lines.push_back(std::to_string(level) + " " + t);
  };
  ntsc.HandleOption("r", "24000/1001");
  ntsc.HandleOption("target", "dvd");
  EXPECT_EQ(ntsc.Options().frameHeight, 480);
  EXPECT_EQ(lines, std::vector<std::string>{"1 Assuming NTSC for target."});

  // Neither the rate nor any input says: the fallback, which is NTSC for the option.
  TFFmpeg unknown;
  unknown.ResetEngine();
  lines.clear();
  // This lambda captures the same `lines` vector by reference, so `lines` must be cleared before
  // each reuse.
  unknown.onLog = ntsc.onLog;
  // A rate of 15 matches neither norm, so the option path falls back to NTSC and gives 240 lines.
  unknown.HandleOption("r", "15");
  unknown.HandleOption("target", "vcd");
  EXPECT_EQ(unknown.Options().frameHeight, 240);
  EXPECT_EQ(lines, std::vector<std::string>{"1 Assuming NTSC for target."});
  unknown.HandleOption("r", "15");
  // ApplyTarget's third argument picks the fallback, and passing "pal" gives 288 lines for the
  // same undecided rate.
  unknown.ApplyTarget("vcd", "auto", "pal");
  EXPECT_EQ(unknown.Options().frameHeight, 288);

  // Quiet below verbosity 1.
  TFFmpeg quiet;
  quiet.ResetEngine();
  lines.clear();
  quiet.onLog = ntsc.onLog;
  // Verbosity 0 is below the level-1 message, so nothing is logged even though PAL is still chosen
  // from the 25 fps rate.
  quiet.HandleOption("v", "0");
  quiet.HandleOption("r", "25");
  quiet.HandleOption("target", "vcd");
  EXPECT_TRUE(lines.empty());
}

TEST_F(Targets, Failures) {
  // With nothing to decide the norm, a bare "vcd" fails on the frame rate.
  EXPECT_EQ(OptionError("target", "vcd"), "frame_rate is invalid.");
  EXPECT_EQ(OptionError("target", "pal-cd"), "Unknown target type");
  // Surrounding spaces are trimmed, so the call succeeds, and the film preset uses NTSC's 480
  // lines.
  EXPECT_EQ(OptionError("target", "  film-dvd  "), "");  // trimmed
  EXPECT_EQ(options().frameHeight, 480);
}

}  // namespace
