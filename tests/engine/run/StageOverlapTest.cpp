// Encoding on a thread of its own while the next pictures are decoded: the same output,
// hooks and limits as on one thread, and pause, stop and write failures end it cleanly.

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/RecordedRun.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Options = RunOptions;

constexpr const char* kOverlapLine = "Encoding on a thread of its own";

class StageOverlap : public RecordedRunTest {
 protected:
  RunRecord Run(const std::string& input, const Options& options, const std::string& output,
                ::StageOverlap overlap, int codecThreads = 2) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetCodecThreads(codecThreads);
    task.stageOverlap = overlap;
    return Record(task, input, options, output);
  }

  // A clip long enough that a run is still busy when the test acts on it.
  std::string LongClip() {
    ClipSpec clip;
    clip.fileName = "long.avi";
    clip.seconds = 20;
    return WriteClip(clip, folder_).string();
  }
};

void ExpectSameRun(const RunRecord& overlapped, const RunRecord& single) {
  ASSERT_EQ(single.failure, "");
  ASSERT_EQ(overlapped.failure, "");
  EXPECT_TRUE(overlapped.Has(kOverlapLine));
  EXPECT_FALSE(single.Has(kOverlapLine));
  EXPECT_GT(single.hookPts.size(), 5u);
  EXPECT_EQ(overlapped.hookPts, single.hookPts);
  EXPECT_EQ(overlapped.lastProgressFrame, single.lastProgressFrame);
  EXPECT_EQ(overlapped.facts.videoFrames, single.facts.videoFrames);
  EXPECT_EQ(overlapped.facts.audio, single.facts.audio);
  EXPECT_DOUBLE_EQ(overlapped.facts.videoSeconds, single.facts.videoSeconds);
  EXPECT_DOUBLE_EQ(overlapped.facts.audioSeconds, single.facts.audioSeconds);
  // The same encoders fed the same frames in the same order.
  EXPECT_EQ(overlapped.outputBytes, single.outputBytes);
}

TEST_F(StageOverlap, GivesTheSameOutputAsOneThread) {
  const std::string avi = FixturePath(Fixture::Avi).string();
  const std::string mp4 = FixturePath(Fixture::Mp4).string();
  const struct {
    const char* output;
    const std::string& input;
    Options options;
    bool automatic;  // whether a run overlaps by default
  } cases[] = {
      {"flash.flv", avi, {{"vcodec", "flv"}, {"acodec", "libmp3lame"}, {"r", "15"}}, true},
      {"mpeg2.mpg",
       mp4,
       {{"f", "vob"}, {"vcodec", "mpeg2video"}, {"acodec", "mp2"}, {"vb", "2000000"}},
       true},  // slice threads only
      {"x264.mp4", mp4, {{"vcodec", "libx264"}, {"acodec", "aac"}}, true},
      {"phone.3gp",
       mp4,
       {{"vcodec", "h263"},
        {"s", "176x144"},
        {"acodec", "amr_nb"},
        {"ar", "8000"},
        {"ac", "1"},
        {"ab", "12200"}},
       true},
      {"windows.asf", avi, {{"vcodec", "wmv2"}, {"acodec", "wmav2"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const RunRecord single =
        Run(c.input, c.options, std::string("1-") + c.output, ::StageOverlap::Never);
    const RunRecord overlapped =
        Run(c.input, c.options, std::string("2-") + c.output, ::StageOverlap::Always);
    ExpectSameRun(overlapped, single);
    const RunRecord automatic =
        Run(c.input, c.options, std::string("3-") + c.output, ::StageOverlap::Automatic);
    EXPECT_EQ(automatic.Has(kOverlapLine), c.automatic);
  }
}

TEST_F(StageOverlap, DecodersLeaveACoreToTheEncodingThread) {
  // A frame-threaded decoder (MPEG-4 part 2) handing its pictures over to the encoding
  // thread: the same run as on one thread at every share of the cores.
  const std::string input = FixturePath(Fixture::Avi).string();
  const Options options{{"vcodec", "flv"}, {"acodec", "libmp3lame"}};
  const struct {
    int share;
    const char* decoderLine;
  } cases[] = {
      {1, "input stream #0.0: decoder on 1 threads (none)"},
      {2, "input stream #0.0: decoder on 1 threads (none)"},
      {4, "input stream #0.0: decoder on 3 threads (frame)"},
  };
  const RunRecord single = Run(input, options, "single.flv", ::StageOverlap::Never, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share);
    const RunRecord overlapped = Run(input, options, "share" + std::to_string(c.share) + ".flv",
                                     ::StageOverlap::Automatic, c.share);
    EXPECT_TRUE(overlapped.Has(c.decoderLine));
    ExpectSameRun(overlapped, single);
  }
}

TEST_F(StageOverlap, LimitsAndVideoSyncStayExact) {
  const std::string input = FixturePath(Fixture::Avi).string();
  const Options base{{"vcodec", "flv"}, {"acodec", "libmp3lame"}};
  const struct {
    const char* name;
    Options extra;
  } cases[] = {
      {"frames.flv", {{"vframes", "7"}}},
      {"time.flv", {{"t", "0.6"}}},
      {"start.flv", {{"ss", "0.5"}}},
      {"drops.flv", {{"r", "10"}}},  // fewer pictures than the input has
      {"dups.flv", {{"r", "60"}}},   // copies of pictures
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options = base;
    options.insert(options.end(), c.extra.begin(), c.extra.end());
    // The decoder on one thread in both runs (an overlapping run at a share of two
    // leaves it one): a frame-threaded decoder hands pictures back later, so a limit
    // lets a little more sound through.
    const RunRecord single =
        Run(input, options, std::string("1-") + c.name, ::StageOverlap::Never, 1);
    const RunRecord overlapped =
        Run(input, options, std::string("2-") + c.name, ::StageOverlap::Always);
    ExpectSameRun(overlapped, single);
  }
  // A size limit needs the bytes written up to the last picture: such a run stays on
  // one thread.
  Options sized = base;
  sized.emplace_back("fs", "40000");
  EXPECT_FALSE(Run(input, sized, "size.flv", ::StageOverlap::Always).Has(kOverlapLine));
}

// A task running on its own worker, with every picture counted.
class WorkerRun {
 public:
  WorkerRun(const std::string& input, const std::string& output) {
    task_.ResetEngine();
    task_.SetLogLevel(-1);
    task_.stageOverlap = ::StageOverlap::Always;
    task_.onCustomHook = [this](TCustomFFmpeg&, THookBitmap&, int, int64_t, bool& update, bool&) {
      ++pictures_;
      update = false;
    };
    task_.onTerminate = [this](TCustomFFmpeg&) { ended_.set_value(); };
    task_.OpenInput(input);
    for (const auto& [name, value] : Options{{"vcodec", "flv"}, {"acodec", "libmp3lame"}})
      task_.HandleOption(name, value);
    opened_ = task_.OpenOutput(output);
  }
  bool Start() {
    if (!opened_ || task_.Start(true) == nullptr) return false;
    task_.ResumeWorker();
    return true;
  }
  bool WaitForPictures(int count) {
    for (int i = 0; i < 6000 && pictures_ < count; ++i) std::this_thread::sleep_for(10ms);
    return pictures_ >= count;
  }
  // A bound for a hang, not for speed.
  bool WaitForEnd() { return endedFuture_.wait_for(60s) == std::future_status::ready; }

  TFFmpeg task_;
  std::atomic<int> pictures_{0};

 private:
  bool opened_ = false;
  std::promise<void> ended_;
  std::future<void> endedFuture_ = ended_.get_future();
};

TEST_F(StageOverlap, PauseHoldsAndStopEndsWithAPlayableFile) {
  const std::string input = LongClip();
  const std::string output = Out("stopped.flv");
  WorkerRun run(input, output);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForPictures(20));
  run.task_.PauseTask();
  for (int i = 0; i < 6000 && !run.task_.WorkerHeldAtPause(); ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(run.task_.WorkerHeldAtPause());
  const int held = run.pictures_;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(run.pictures_, held);
  run.task_.ResumeTask();
  ASSERT_TRUE(run.WaitForPictures(held + 20));
  run.task_.StopTask();
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_FALSE(run.task_.Finished());
  EXPECT_FALSE(run.task_.ExceptionRaised()) << run.task_.ExceptionMessage();
  const MediaFacts facts = ReadMediaFacts(output);
  ASSERT_TRUE(facts.opened);
  EXPECT_GE(facts.videoFrames, held + 20);  // what was queued at the stop is written
  EXPECT_LT(facts.videoFrames, 500);
}

// Lowers this process's file size limit while it lives: writes past it fail as on a
// full disk, with the system's reason rather than a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(StageOverlap, AWriteFailureOnTheEncodingThreadEndsTheRun) {
  const std::string input = LongClip();
  const std::string output = Out("full.flv");
  RunRecord record;
  {
    const FileSizeLimit limit(64 * 1024);
    record = Run(input, {{"vcodec", "flv"}, {"acodec", "libmp3lame"}}, "full.flv",
                 ::StageOverlap::Always);
  }
  EXPECT_TRUE(record.Has(kOverlapLine));
  EXPECT_EQ(record.failure, "run: Could not write '" + output + "': File too large");
  EXPECT_FALSE(fs::exists(output));
  // Fewer pictures met the hook than the input has: the run ended at the failure.
  EXPECT_LT(record.hookPts.size(), 500u);
}

}  // namespace
