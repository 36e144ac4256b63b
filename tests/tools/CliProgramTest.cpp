// The built flarovex-cli, run as a separate process on media the tests generate.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/object/FFmpegParts.h"
#include "media/MediaLibraries.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/tools/ChildProgram.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Until the engine's transcode run lands, every conversion ends with this exception.
constexpr const char* kNoTranscode = "The conversion engine cannot transcode in this build";

struct Result {
  int status;
  std::string out, err;
};

class CliProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("flarovex-cli-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  Result Run(const std::vector<std::string>& args) {
    ChildProgram program(args, folder_);
    const int status = program.Wait();
    return {status, program.Out(), program.Err()};
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Avi() { return FixturePath(Fixture::Avi).string(); }

  fs::path folder_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CliProgram, WrongCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "flarovex-cli: nothing to do\n"},
      {{"-i", "in.avi"}, "flarovex-cli: no output file\n"},
      {{"out.flv", "-i", "in.avi"},
       "flarovex-cli: output file 'out.flv' comes before any -i INPUT\n"},
      {{"-i", "in.avi", "out.flv", "-ab"}, "flarovex-cli: option -ab needs a value\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_TRUE(Contains(r.err, "usage: flarovex-cli")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: flarovex-cli", 0), 0u) << help.out;
}

// Requests that stand alone: the version with the libraries the program loads, and the
// engine's option names (the shell completion reads them).
TEST_F(CliProgram, VersionAndOptionList) {
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  const std::vector<std::string> lines = Lines(version.out);
  ASSERT_EQ(lines.size(), 2u) << version.out;
  EXPECT_EQ(lines[0], std::string("flarovex-cli ") + FLAROVEX_VERSION);
  EXPECT_EQ(lines[1].rfind("libavcodec " + std::to_string(LIBAVCODEC_VERSION_MAJOR) + ".", 0), 0u)
      << lines[1];
  EXPECT_TRUE(Contains(lines[1], "libswresample ")) << lines[1];

  const Result options = Run({"--list-options"});
  EXPECT_EQ(options.status, 0);
  const std::vector<std::string> names = Lines(options.out);
  for (const char* name : {"-vcodec VALUE", "-s VALUE", "-an", "-y"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(CliProgram, RejectedValueNamesOptionAndReason) {
  const std::string out = Path("out.flv");
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"-i", Avi(), "-s", "641x480", out},
       "flarovex-cli: -s 641x480: Frame size must be a multiple of 2"},
      {{"-threads", "2", "-i", Avi(), out}, "flarovex-cli: -threads 2: TODO: option - threads"},
      {{"-i", Avi(), "-qscale", "0", out},
       "flarovex-cli: -qscale 0: qscale must be > 0.0 and <= 255"},
      {{"-i", Avi(), "-ar", "forty", out},
       "flarovex-cli: -ar forty: 'forty' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_TRUE(Contains(r.err, std::string(c.line) + "\n")) << r.err;
    EXPECT_FALSE(fs::exists(out)) << "the output is set up only after its options";
  }
}

TEST_F(CliProgram, FilesThatCannotBeOpened) {
  const std::string missing = Path("missing.avi");
  const std::string noFormat = Path("out.nosuchformat");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-i", missing, Path("out.flv")},
       "flarovex-cli: " + missing + ": no such file or directory"},
      {{"-i", Avi(), noFormat},
       "flarovex-cli: Unable to find a suitable output format for '" + noFormat + "'"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_TRUE(Contains(r.err, c.line + "\n")) << r.err;
  }
}

// Names the tool does not know go to the engine with the value after them; the engine
// hands names it does not know either to the libraries, which ignore what nobody knows.
// The tool says which were ignored.
TEST_F(CliProgram, UnknownNamesReachTheEngineAndAreReported) {
  const Result r =
      Run({"-no_such_option", "7", "-i", Avi(), "-g", "12", "-vcodex", "flv", Path("out.flv")});
  if (r.status != 0) {
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.out, std::string("Fail: ") + kNoTranscode)) << r.out << r.err;
  }
  EXPECT_FALSE(Contains(r.err, "usage:")) << r.err;
  EXPECT_TRUE(
      Contains(r.err, "flarovex-cli: warning: -no_such_option 7 ignored: no option takes it\n"))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "flarovex-cli: warning: -vcodex flv ignored: no option takes it\n"))
      << r.err;
  EXPECT_FALSE(Contains(r.err, "-g 12")) << r.err;
}

// A run that the engine can finish: progress as plain lines (the output is a file), the
// final summary, and an output that reads back with what the options asked for.
TEST_F(CliProgram, ConvertsAFixture) {
  const std::string out = Path("out.flv");
  const Result r = Run({"-i", Avi(), "-ar", "22050", "-ab", "64k", "-b", "200k", "-r", "15", out});
  if (r.status == 1 && Contains(r.out, kNoTranscode)) {
    GTEST_SKIP() << "the engine has no transcode run yet (\"" << kNoTranscode << "\")";
  }
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u) << r.out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("frame=", 0), 0u) << lines[i];
    EXPECT_EQ(lines[i].find('\r'), std::string::npos) << "no updating line into a file";
  }
  EXPECT_EQ(lines.back().rfind("Done: ", 0), 0u) << lines.back();
  EXPECT_TRUE(Contains(r.err, "video:")) << "the engine's byte summary: " << r.err;

  ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
  TFFmpeg check;
  check.ResetEngine();
  ASSERT_TRUE(check.OpenInput(out)) << check.LastError();
  EXPECT_EQ(check.Options().frameRate.num / std::max(1, check.Options().frameRate.den), 15);
  EXPECT_EQ(check.Options().audioSampleRate, 22050);
  EXPECT_NEAR(check.TotalOutputDurationMs(), 2000, 200);
}

// Ctrl-C asks the engine to stop: the run ends early, the status says so, and the
// output is complete (an MP4 without its trailer does not open).
TEST_F(CliProgram, InterruptStopsWithACompleteOutput) {
  {
    const Result probe = Run({"-i", Avi(), Path("probe.flv")});
    if (probe.status == 1 && Contains(probe.out, kNoTranscode)) {
      GTEST_SKIP() << "the engine has no transcode run yet (\"" << kNoTranscode << "\")";
    }
  }
  ClipSpec spec;  // long enough to be still running at the first report
  spec.fileName = "long.avi";
  spec.width = 640;
  spec.height = 360;
  spec.seconds = 60;
  const fs::path input = WriteClip(spec, folder_);
  const std::string out = Path("stopped.mp4");

  ChildProgram program({"-i", input.string(), "-vcodec", "mpeg4", "-acodec", "aac", out}, folder_);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!Contains(program.Out(), "frame=") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  program.Signal(SIGINT);
  const int status = program.Wait();
  const std::string text = program.Out();
  EXPECT_EQ(status, 130) << text << program.Err();
  EXPECT_EQ(Lines(text).back().rfind("Abort: ", 0), 0u) << text;

  ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
  TFFmpeg check;
  check.ResetEngine();
  ASSERT_TRUE(check.OpenInput(out)) << check.LastError();
  EXPECT_GT(check.TotalOutputDurationMs(), 0);
  EXPECT_LT(check.TotalOutputDurationMs(), 60000);
}

// An encoder that does not return for long (SVT-AV1 at its slowest preset takes minutes
// for these pictures on a test machine): Ctrl-C still ends the run within seconds, as
// stopped, and leaves no output, finished or temporary.
TEST_F(CliProgram, InterruptEndsARunWhoseEncoderDoesNotReturn) {
  ClipSpec spec{.fileName = "slow.avi", .width = 640, .height = 360, .audioCodec = ""};
  spec.frameCount = 30;
  const fs::path input = WriteClip(spec, folder_);
  const std::string out = Path("slow.webm");
  ChildProgram program({"-i", input.string(), "-vcodec", "libsvtav1", "-preset", "0", out},
                       folder_);
  // Set up (the output is described), then encoding.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!Contains(program.Err(), "Output #0") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(1s);
  const auto interrupted = std::chrono::steady_clock::now();
  program.Signal(SIGINT);
  const std::optional<int> status = program.WaitAtMost(60s);
  const auto took = std::chrono::steady_clock::now() - interrupted;
  ASSERT_TRUE(status) << "still running a minute after Ctrl-C";
  EXPECT_EQ(*status, 130) << program.Out() << program.Err();
  EXPECT_LT(took, 5s);
  EXPECT_EQ(Lines(program.Out()).back().rfind("Abort", 0), 0u) << program.Out();
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().extension(), entry.path() == input ? ".avi" : ".txt") << entry.path();
}

// A file's title and its name reach the terminal in the engine's description of the
// input: a control sequence in them (the window's title set, the screen cleared) is shown,
// never obeyed.
TEST_F(CliProgram, ControlSequencesInTagsAndNamesAreNotPrinted) {
  const std::string sequence = "\x1b]0;owned\a\x1b[2J";
  ClipSpec spec{.fileName = "tagged" + sequence + ".mkv", .videoCodec = "", .seconds = 0.5};
  spec.tags = {{"title", "Title" + sequence}};
  const fs::path input = WriteClip(spec, folder_);
  const Result r = Run({"-i", input.string(), Path("out.wav")});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ((r.out + r.err).find('\a'), std::string::npos) << r.err;
  EXPECT_TRUE(Contains(r.err, "Title\\x1B]0;owned\\x07\\x1B[2J")) << r.err;
  EXPECT_TRUE(Contains(r.err, "tagged\\x1B]0;owned")) << r.err;
}

}  // namespace
