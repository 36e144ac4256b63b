// Time lines whose streams pause: screen recordings that store no picture while nothing
// moves, recorders that store no sound while they hear none, and headers whose rate is
// no rate.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

class Timeline : public EngineTest {
 protected:
  std::string Convert(const fs::path& input, const Options& options, const std::string& output) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    lavu.av_log_set_level(AV_LOG_QUIET);
    return RunTask(task, input.string(), options, Out(output));
  }
};

// A 24 s recording of 240 pictures whose pictures or sound pause for 20 s, longer than
// a time line jump is taken for: the pause is held or filled, and every stream keeps its
// 24 s, as one that pauses for 5 s does. A stream read alone pauses within the length
// its header gives, and all of it read is no early end.
TEST_F(Timeline, AStillStretchOrSoundGapKeepsEveryStreamsLength) {
  constexpr double kSeconds = 24;
  const struct {
    const char* name;
    ClipSpec::Pause still, gap;
    bool sound;
  } sources[] = {
      {"still", {2, 20}, {}, true},
      {"gap", {}, {2, 20}, true},
      {"short-still", {2, 5}, {}, true},
      {"still-alone", {2, 20}, {}, false},
  };
  const struct {
    const char* extension;
    Options options;
  } outputs[] = {
      {".mp4", Options{{"vcodec", "mpeg4"}, {"acodec", "aac"}}},
      {".mkv", Options{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}},
      {".avi", Options{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}},
  };
  for (const auto& s : sources) {
    ClipSpec spec{.fileName = std::string(s.name) + ".mkv", .width = 160, .height = 120};
    spec.frameRate = {10, 1};
    spec.seconds = kSeconds;
    spec.stillStretch = s.still;
    spec.soundGap = s.gap;
    if (!s.sound) spec.audioCodec = "";
    const fs::path input = WriteClip(spec, folder_);
    for (const auto& o : outputs) {
      const std::string output = std::string(s.name) + "-out" + o.extension;
      SCOPED_TRACE(output);
      ASSERT_EQ(Convert(input, o.options, output), "");
      const MediaFacts facts = ReadMediaFacts(Out(output));
      EXPECT_NEAR(facts.videoSeconds, kSeconds, 0.5);
      if (s.sound) {
        EXPECT_NEAR(facts.audioSeconds, kSeconds, 0.5);
      }
    }
  }
}

// Pictures whose codec headers name a rate of 0.004 a second (damage): the output keeps
// the stamps' time line at a rate a source can have, not one stretched over hours.
TEST_F(Timeline, AHeaderRateBelowAnySourcesIsNoRate) {
  ClipSpec spec{.fileName = "slow.ts", .width = 160, .height = 120};
  spec.codedRate = {1, 250};
  spec.seconds = 2;
  const fs::path input = WriteClip(spec, folder_);
  for (const char* output : {"slow.avi", "slow.mp4", "slow.mkv"}) {
    SCOPED_TRACE(output);
    ASSERT_EQ(Convert(input, {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}, output), "");
    const MediaFacts facts = ReadMediaFacts(Out(output));
    EXPECT_LE(facts.spanSeconds, 4);
    EXPECT_LE(facts.headerSeconds, 4);
    EXPECT_GE(facts.videoFrames, 40);
  }
}

}  // namespace
