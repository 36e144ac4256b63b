// Codecs run on the libraries' own threads, and a run gives the same pictures, at the
// same times, with and without them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/RecordedRun.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

using Options = RunOptions;

class CodecThreading : public RecordedRunTest {
 protected:
  RunRecord Run(const std::string& input, const Options& options, const std::string& output,
                int threads) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetCodecThreads(threads);
    // The codecs' own threads alone: an overlapping run gives its decoders fewer.
    task.stageOverlap = StageOverlap::Never;
    return Record(task, input, options, output);
  }

  static bool Has(const RunRecord& record, const std::string& line) { return record.Has(line); }
};

// The input of a case, written into the test's folder where it is not a shared one.
using InputMaker = std::string (*)(const fs::path& folder);

std::string Avi(const fs::path&) { return FixturePath(Fixture::Avi).string(); }
std::string Mp4(const fs::path&) { return FixturePath(Fixture::Mp4).string(); }
// Pictures stored out of their order: the decoder holds pictures back on its own.
std::string Mpeg4BFrames(const fs::path& folder) {
  ClipSpec clip;
  clip.fileName = "bframes.avi";
  clip.videoOptions = "bf=2";
  return WriteClip(clip, folder).string();
}
std::string H264BFrames(const fs::path& folder) {
  ClipSpec clip;
  clip.fileName = "bframes.mkv";
  clip.videoCodec = "libx264";
  clip.videoOptions = "preset=ultrafast:bf=2";
  clip.audioCodec = "aac";
  return WriteClip(clip, folder).string();
}

struct Case {
  const char* output;
  InputMaker input;
  Options options;
  const char* decoderLine;  // at two threads
  const char* encoderLine;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Frame-threaded decoders (MPEG-4 part 2, H.264), an encoder with slice threads,
      // one with threads of its own (given half as many again) and one without any.
      {"mpeg4.avi", Avi, Options{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 2 threads (slice)"},
      {"x264.mp4", Mp4, Options{{"vcodec", "libx264"}, {"acodec", "aac"}, {"vb", "800000"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 3 threads (own)"},
      // VP9's row threads wait on each other more: three a core.
      {"vp9.webm", Mp4,
       Options{{"f", "webm"},
               {"vcodec", "libvpx-vp9"},
               {"deadline", "realtime"},
               {"cpu-used", "8"},
               {"row-mt", "1"},
               {"acodec", "libvorbis"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 6 threads (own)"},
      {"mpeg2.mpg", Mp4,
       Options{{"f", "vob"}, {"vcodec", "mpeg2video"}, {"acodec", "mp2"}, {"vb", "2000000"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 2 threads (slice)"},
      {"flash.flv", Avi,
       Options{{"vcodec", "flv"}, {"acodec", "libmp3lame"}, {"r", "15"}, {"ar", "22050"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 1 threads (none)"},
      {"bframes-mpeg4.avi", Mpeg4BFrames, Options{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 2 threads (slice)"},
      {"bframes-h264.avi", H264BFrames, Options{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}},
       "input stream #0.0: decoder on 2 threads (frame)",
       "output stream #0.0: encoder on 2 threads (slice)"},
  };
  return cases;
}

TEST_F(CodecThreading, ThreadedRunsGiveTheSamePicturesAtTheSameTimes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.output);
    const std::string input = c.input(folder_);
    const RunRecord single = Run(input, c.options, std::string("1-") + c.output, 1);
    const RunRecord threaded = Run(input, c.options, std::string("2-") + c.output, 2);
    ASSERT_EQ(single.failure, "");
    ASSERT_EQ(threaded.failure, "");

    EXPECT_TRUE(Has(single, "input stream #0.0: decoder on 1 threads (none)"));
    EXPECT_TRUE(Has(threaded, c.decoderLine));
    EXPECT_TRUE(Has(threaded, c.encoderLine));
    // Audio codecs here have no threading: they stay on one thread.
    EXPECT_TRUE(Has(threaded, "input stream #0.1: decoder on 1 threads (none)"));

    // A decoder that hands pictures back later still gives every one, with its own time.
    EXPECT_GT(single.hookPts.size(), 20u);
    EXPECT_EQ(threaded.hookPts, single.hookPts);
    EXPECT_EQ(threaded.lastProgressFrame, single.lastProgressFrame);
    EXPECT_EQ(threaded.facts.videoFrames, single.facts.videoFrames);
    EXPECT_EQ(threaded.facts.audio, single.facts.audio);
    EXPECT_NEAR(threaded.facts.audioSeconds, single.facts.audioSeconds, 0.05);
    EXPECT_NEAR(static_cast<double>(threaded.outputBytes), static_cast<double>(single.outputBytes),
                0.05 * static_cast<double>(single.outputBytes));
  }
}

TEST_F(CodecThreading, LimitsStayExactWithADelayingDecoder) {
  const Options base{{"vcodec", "mpeg4"}, {"an", ""}};
  const struct {
    const char* name;
    Options extra;
    int frames;
  } cases[] = {
      {"frames.avi", {{"vframes", "7"}}, 7},
      {"time.avi", {{"t", "0.6"}}, 15},
      {"start.avi", {{"ss", "1.5"}}, 13},
  };
  const std::string input = H264BFrames(folder_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options = base;
    options.insert(options.end(), c.extra.begin(), c.extra.end());
    const RunRecord single = Run(input, options, std::string("1-") + c.name, 1);
    const RunRecord threaded = Run(input, options, std::string("2-") + c.name, 4);
    ASSERT_EQ(single.failure, "");
    ASSERT_EQ(threaded.failure, "");
    EXPECT_EQ(single.facts.videoFrames, c.frames);
    EXPECT_EQ(threaded.facts.videoFrames, c.frames);
    EXPECT_EQ(threaded.hookPts, single.hookPts);
  }
}

TEST_F(CodecThreading, TwoPassWithThreadedEncoders) {
  // x264 keeps its statistics in the current folder under its own name.
  const fs::path previous = fs::current_path();
  fs::current_path(folder_);
  for (const char* codec : {"mpeg4", "libx264"}) {
    SCOPED_TRACE(codec);
    const std::string prefix = Out(std::string("stats-") + codec);
    const Options pass1{
        {"an", ""}, {"vcodec", codec}, {"pass", "1"}, {"passlogfile", prefix}, {"vb", "1000000"}};
    Options pass2 = pass1;
    pass2[2].second = "2";
    const RunRecord first = Run(Mp4(folder_), pass1, std::string("p1-") + codec + ".mp4", 2);
    ASSERT_EQ(first.failure, "");
    EXPECT_TRUE(fs::exists(prefix + "-0.log"));
    const RunRecord second = Run(Mp4(folder_), pass2, std::string("p2-") + codec + ".mp4", 2);
    EXPECT_EQ(second.failure, "");
    EXPECT_EQ(second.facts.videoFrames, first.facts.videoFrames);
    EXPECT_GT(second.facts.videoFrames, 50);
  }
  fs::current_path(previous);
}

TEST(CoreShare, DividesTheCoresAmongTasks) {
  EXPECT_GE(MachineCores(), 1);
  EXPECT_EQ(CoreShare(1), MachineCores());
  EXPECT_EQ(CoreShare(0), MachineCores());
  EXPECT_EQ(CoreShare(MachineCores()), 1);
  EXPECT_EQ(CoreShare(MachineCores() * 4), 1);
}

}  // namespace
