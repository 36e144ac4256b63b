// What a run reports and how it paces, copies and pads: packet dumps, the quantiser
// histogram, the summary, the output description, rate emulation, a stop while the
// input has nothing to give, copied time bases, padding in RGB, two-pass statistics.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "media/LocalInput.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FirstPicture.h"
#include "tests/fixtures/DamagedClips.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/SoundOnset.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

class RunBehaviour : public EngineTest {
 protected:
  // Runs a fresh engine at verbosity `verbosity` over `input` with input options
  // `before` and output options `after`; its log lines are kept in `lines`.
  std::string Convert(const std::string& input, const Options& before, const Options& after,
                      const std::string& output, int verbosity = -1) {
    task_ = std::make_unique<TFFmpeg>();
    TFFmpeg& task = *task_;
    task.ResetEngine();
    lines.clear();
    task.onLog = [this](TCustomFFmpeg&, int, const std::string& text) { lines.push_back(text); };
    task.SetLogLevel(verbosity);
    lavu.av_log_set_level(AV_LOG_QUIET);
    for (const auto& [name, value] : before) task.HandleOption(name, value);
    if (!task.OpenInput(input)) return "input: " + task.LastError();
    for (const auto& [name, value] : after) task.HandleOption(name, value);
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    task.Start(false);
    return task.ExceptionRaised() ? task.ExceptionMessage() : "";
  }

  int Count(const std::regex& pattern) const {
    int n = 0;
    for (const std::string& line : lines) n += std::regex_search(line, pattern);
    return n;
  }

  std::unique_ptr<TFFmpeg> task_;
  std::vector<std::string> lines;
};

TEST_F(RunBehaviour, PacketDumpsReachTheLogWithTheirPayloadUnderHex) {
  const std::regex header("^  size=[0-9]+$"), payload("^[0-9a-f]{8} ");
  const struct {
    Options options;
    bool headers, bytes;
  } cases[] = {
      {Options{}, false, false},
      {Options{{"dump", ""}}, true, false},
      {Options{{"dump", ""}, {"hex", ""}}, true, true},
      {Options{{"hex", ""}}, false, false},  // only what a dump shows
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Convert(FixturePath(Fixture::Wav).string(), {}, c.options, Out("out.wav"), 0), "");
    // 2 s of 22050 Hz PCM comes in packets of some thousand samples.
    EXPECT_EQ(Count(header) > 5, c.headers);
    EXPECT_EQ(Count(payload) > 5, c.bytes);
  }
}

TEST_F(RunBehaviour, TheQuantiserHistogramFollowsTheQuality) {
  ASSERT_EQ(Convert(FixturePath(Fixture::Avi).string(), {}, {{"qphist", ""}, {"qscale", "5"}},
                    Out("out.avi"), 1),
            "");
  const std::regex histogram("q=5\\.0 L([0-9A-F]{32})size=");
  std::smatch match;
  ASSERT_FALSE(lines.empty());
  std::string last;
  for (const std::string& line : lines) {
    if (line.find("frame=") != std::string::npos) last = line;
  }
  ASSERT_TRUE(std::regex_search(last, match, histogram)) << last;
  // Every report counted quantiser 5, and only it.
  const std::string counts = match[1];
  for (size_t q = 0; q < counts.size(); ++q) EXPECT_EQ(counts[q] != '0', q == 5) << counts;
}

TEST_F(RunBehaviour, ASummaryWithoutCodedBytesTellsNoNumber) {
  // Stopped before anything is coded: nothing to compare the file's size with.
  task_ = std::make_unique<TFFmpeg>();
  TFFmpeg& task = *task_;
  task.ResetEngine();
  task.onLog = [&](TCustomFFmpeg& e, int, const std::string& text) {
    lines.push_back(text);
    if (text == "Stream mapping:") e.StopRequest();
  };
  task.SetLogLevel(0);
  lavu.av_log_set_level(AV_LOG_QUIET);
  ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::Mp3).string()));
  task.HandleOption("ss", "100");
  ASSERT_TRUE(task.OpenOutput(Out("out.wav")));
  task.Start(false);
  EXPECT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
  EXPECT_EQ(Count(std::regex("muxing overhead unknown")), 1);
  EXPECT_EQ(Count(std::regex("nan|inf")), 0);
  EXPECT_FALSE(fs::exists(Out("out.wav")));  // nothing was written to keep
}

std::mutex libraryLogMutex;
std::string libraryLog;

void KeepLibraryLine(void*, int level, const char* format, va_list args) {
  if (level > AV_LOG_INFO) return;
  char line[1024];
  const int size = std::vsnprintf(line, sizeof line, format, args);
  std::lock_guard lock(libraryLogMutex);
  libraryLog.append(line, std::clamp<size_t>(size, 0, sizeof line - 1));
}

TEST_F(RunBehaviour, TheOutputIsDescribedWithWhatTheEncodersMadeOfIt) {
  lavu.av_log_set_callback(KeepLibraryLine);
  ASSERT_EQ(Convert(FixturePath(Fixture::Avi).string(), {}, {{"ar", "22050"}}, Out("out.flv"), 1),
            "");
  lavu.av_log_set_callback(lavu.av_log_default_callback);
  const size_t output = libraryLog.find("Output #0, flv, to '" + Out("out.flv") + "'");
  ASSERT_NE(output, std::string::npos) << libraryLog;
  const std::string description = libraryLog.substr(output);
  EXPECT_NE(description.find("Video: flv1"), std::string::npos) << description;
  EXPECT_NE(description.find("22050 Hz"), std::string::npos) << description;
  EXPECT_EQ(description.find("none"), std::string::npos) << description;
}

TEST_F(RunBehaviour, RateEmulationTakesAsLongAsTheInputLasts) {
  ClipSpec spec{.fileName = "one-second.avi"};
  spec.seconds = 1;
  const std::string input = WriteClip(spec, folder_).string();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Convert(input, {{"re", ""}}, {}, Out("out.avi")), "");
  // Not a speed goal: the run may not be faster than the input's own time.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
  EXPECT_EQ(ReadMediaFacts(Out("out.avi")).videoFrames, 25);
}

// Opening a pipe whose writer says nothing waits in the open; a Ctrl-C or a Stop of
// everything ends it, though no task runs yet to be stopped.
TEST_F(RunBehaviour, InterruptingEveryInputEndsAnOpenThatWaits) {
  const std::string pipe = Out("silent.ts");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] {
    const int end = open(pipe.c_str(), O_WRONLY);  // a writer that never writes
    std::this_thread::sleep_for(500ms);
    LocalInput::InterruptAll();
    std::this_thread::sleep_for(500ms);
    close(end);
  });
  TFFmpeg task;
  task.ResetEngine();
  task.SetLogLevel(-1);
  EXPECT_FALSE(task.OpenInput(pipe));
  writer.join();
  // A later open reads as usual.
  EXPECT_TRUE(task.OpenInput(FixturePath(Fixture::Avi))) << task.LastError();
}

TEST_F(RunBehaviour, AStopEndsAReadThatWaitsForData) {
  // A pipe whose writer gives part of a clip and then nothing, without closing.
  ClipSpec spec{.fileName = "stream.ts"};
  spec.seconds = 3;
  std::ifstream clip(WriteClip(spec, folder_), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(clip)), {});
  const std::string pipe = Out("pipe.ts");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::promise<void> testDone;
  std::atomic<int> writerEnd{-1};
  std::thread thread([&] {
    const int end = open(pipe.c_str(), O_WRONLY);
    writerEnd = end;
    size_t written = 0;
    while (written < bytes.size() / 2) {
      const ssize_t n = write(end, bytes.data() + written, bytes.size() / 2 - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    testDone.get_future().wait();
    close(end);
  });
  struct Writer {  // let go and joined however the test ends
    std::thread& thread;
    std::promise<void>& done;
    ~Writer() {
      done.set_value();
      thread.join();
    }
  } writer{thread, testDone};
  TFFmpeg task;
  task.ResetEngine();
  task.SetLogLevel(-1);
  ASSERT_TRUE(task.OpenInput(pipe)) << task.LastError();
  ASSERT_TRUE(task.OpenOutput(Out("out.avi")));
  std::promise<void> ended;
  task.onTerminate = [&](TCustomFFmpeg&) { ended.set_value(); };
  ASSERT_NE(task.Start(true), nullptr);
  task.ResumeWorker();
  // Once the run has taken every byte given, it waits in a read.
  for (int queued = 1; queued > 0; std::this_thread::sleep_for(10ms)) {
    ASSERT_EQ(ioctl(writerEnd, FIONREAD, &queued), 0);
  }
  task.StopRequest();
  // A bound for a hang, not for speed.
  ASSERT_EQ(ended.get_future().wait_for(60s), std::future_status::ready);
  EXPECT_FALSE(task.Finished());
  EXPECT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
}

TEST_F(RunBehaviour, ACopyIntoAviKeepsOneIndexEntryPerFrame) {
  // The MP4's video counts in 1/30000 s; the AVI counts frames.
  const std::string source = FixturePath(Fixture::Mp4).string();
  ASSERT_EQ(Convert(source, {}, {{"vcodec", "copy"}, {"acodec", "copy"}}, Out("copy.avi")), "");
  const MediaFacts in = ReadMediaFacts(source), out = ReadMediaFacts(Out("copy.avi"));
  EXPECT_EQ(out.videoFrames, in.videoFrames);
  EXPECT_EQ(out.frameRate.num, 30000);
  EXPECT_EQ(out.frameRate.den, 1001);
}

TEST_F(RunBehaviour, PaddingIsPaintedInTheComponentsOfThePicture) {
  const struct {
    const char* format;
    int plane[3];  // expected value of planes 0, 1, 2 in the top band
  } cases[] = {
      {"gbrp", {0, 0, 255}},       // G, B, R
      {"yuv444p", {76, 85, 255}},  // Y, U, V of red
  };
  for (const auto& c : cases) {
    const std::string output = Out(std::string(c.format) + ".nut");
    ASSERT_EQ(Convert(FixturePath(Fixture::Avi).string(), {},
                      {{"vcodec", "rawvideo"},
                       {"pix_fmt", c.format},
                       {"padtop", "16"},
                       {"padcolor", "255"},  // red
                       {"an", ""}},
                      output),
              "")
        << c.format;
    const FramePtr picture = FirstPicture(output);
    ASSERT_TRUE(picture) << c.format;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(picture->data[p][0], c.plane[p]) << c.format << p;
  }
}

// A run that fails after opening a video encoder that never gets a picture ends: SVT-AV1
// cannot end an empty stream by itself.
TEST_F(RunBehaviour, AnEncoderThatNeverGotAPictureStillCloses) {
  const std::string output = Out("never.webm");
  const std::string failure =
      Convert(FixturePath(Fixture::Avi), {},
              {{"vcodec", "libsvtav1"}, {"acodec", "libopus"}, {"ar", "44100"}}, output);
  EXPECT_EQ(failure,
            "Error while opening codec for output stream #0.1 - maybe incorrect parameters such "
            "as bit_rate, rate, width or height");
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(RunBehaviour, TwoPassStatisticsThatCannotBeReadFailTheRun) {
  // Where the statistics should be there is a folder.
  const std::string prefix = Out("stats");
  fs::create_directory(prefix + "-0.log");
  EXPECT_EQ(Convert(FixturePath(Fixture::Avi).string(), {},
                    {{"an", ""}, {"pass", "2"}, {"passlogfile", prefix}}, Out("p2.avi")),
            "Cannot read the two-pass statistics in " + prefix + "-0.log");
  EXPECT_FALSE(fs::exists(Out("p2.avi")));
}

// A recording whose sound starts 300 ms after its pictures: every output keeps them
// apart as the source has them, within a frame, also where the container keeps no start
// offset for its sound and silence must stand in. Broadcast sources too (interlaced
// MPEG-2 with MPEG sound in a transport stream).
TEST_F(RunBehaviour, SoundThatStartsLateStaysThatLateInEveryContainer) {
  ClipSpec broadcast{.fileName = "together.ts",
                     .videoCodec = "mpeg2video",
                     .videoOptions = "bf=2",
                     .audioCodec = "mp2",
                     .sampleRateHz = 48'000};
  broadcast.interlaced = true;
  broadcast.frameRate = {30000, 1001};
  for (ClipSpec spec : {ClipSpec{.fileName = "together.mkv"}, broadcast}) {
    spec.seconds = 2;
    const fs::path together = WriteClip(spec, folder_);
    const std::string source =
        WriteShiftedCopy(together, folder_ / ("late-sound" + together.extension().string()),
                         AVMEDIA_TYPE_AUDIO, 0, 0.3)
            .string();
    SCOPED_TRACE(source);
    const double lateS = SoundOnsetAfterPicture(source);
    ASSERT_NEAR(lateS, 0.3, 0.04);
    using O = std::vector<std::pair<std::string, std::string>>;
    const struct {
      const char* output;
      O options;
    } cases[] = {
        {"late.avi", O{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}},
        {"late.flv", O{{"acodec", "libmp3lame"}, {"ar", "22050"}}},
        {"late.mp4", O{{"vcodec", "mpeg4"}, {"acodec", "aac"}}},
        {"late.mpg", O{{"acodec", "mp2"}}},
        {"late.wav", O{}},
        {"late.mp3", O{}},
    };
    for (const auto& c : cases) {
      ASSERT_EQ(Convert(source, {}, c.options, Out(c.output)), "") << c.output;
      EXPECT_NEAR(SoundOnsetAfterPicture(Out(c.output)), lateS, 0.04) << c.output;
    }
  }
}

}  // namespace
