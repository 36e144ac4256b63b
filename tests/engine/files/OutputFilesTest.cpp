// What runs do to the files their outputs are named after: the input is never an
// output, an existing file is replaced only by a run that ended well, names are local
// files, and a failed write says why.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/FileNames.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/DamagedClips.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr char kOldBytes[] = "a file of the user's";

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OutputFiles : public EngineTest {
 protected:
  enum class End { Well, Stopped };

  // Converts `input` into `output` on a fresh engine with `options`; a stop is asked
  // after a few pictures when `end` says so. The failure, or "".
  std::string Convert(const std::string& input, const std::string& output, End end = End::Well,
                      const std::vector<std::pair<std::string, std::string>>& options = {}) {
    task_ = std::make_unique<TFFmpeg>();
    TFFmpeg& task = *task_;
    task.ResetEngine();
    task.SetLogLevel(-1);
    lavu.av_log_set_level(AV_LOG_QUIET);
    if (end == End::Stopped) {
      task.progressIntervalUs = 0;
      task.onProgress = [](TCustomFFmpeg& e, int frame, int, int, float, float, int64_t, int) {
        if (frame >= 10) e.StopRequest();
      };
    }
    if (!task.OpenInput(input)) return "input: " + task.LastError();
    for (const auto& [name, value] : options) task.HandleOption(name, value);
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    task.Start(false);
    return task.ExceptionRaised() ? task.ExceptionMessage() : "";
  }

  // The names in the test's folder, sorted.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string LongClip() {
    ClipSpec spec{.fileName = "long.avi"};
    spec.seconds = 10;
    return WriteClip(spec, folder_).string();
  }

  std::unique_ptr<TFFmpeg> task_;
};

TEST_F(OutputFiles, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::string input = Out("in.avi");
  fs::copy_file(FixturePath(Fixture::Avi), input);
  fs::create_symlink(input, Out("soft.avi"));
  fs::create_hard_link(input, Out("hard.avi"));
  fs::create_symlink(Out("soft.avi"), Out("soft2.avi"));  // a link to a link
  const auto size = fs::file_size(input);
  for (const char* name : {"in.avi", "soft.avi", "hard.avi", "soft2.avi"}) {
    TFFmpeg task;
    task.ResetEngine();
    ASSERT_TRUE(task.OpenInput(input));
    EXPECT_FALSE(task.OpenOutput(Out(name))) << name;
    EXPECT_EQ(task.LastError(),
              "Output file '" + Out(name) + "' is the input file '" + input + "'");
    EXPECT_EQ(task.OutputFileCount(), 0);
  }
  // Named the other way round: the output first, then an input that is that file.
  TFFmpeg task;
  task.ResetEngine();
  ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::Wav)));
  ASSERT_TRUE(task.OpenOutput(Out("hard.avi")));
  EXPECT_FALSE(task.OpenInput(Out("soft.avi")));
  EXPECT_EQ(task.LastError(),
            "Input file '" + Out("soft.avi") + "' is the output file '" + Out("hard.avi") + "'");
  task.FreeFiles();
  EXPECT_EQ(fs::file_size(input), size);
  EXPECT_EQ(ReadMediaFacts(input).videoFrames, 50);
}

TEST_F(OutputFiles, ARunThatEndsWellReplacesTheTarget) {
  std::ofstream(Out("out.flv")) << kOldBytes;
  ASSERT_EQ(Convert(FixturePath(Fixture::Avi), Out("out.flv")), "");
  EXPECT_EQ(ReadMediaFacts(Out("out.flv")).videoFrames, 50);
  EXPECT_EQ(task_->OutputFileName(0), Out("out.flv"));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"out.flv"});
}

TEST_F(OutputFiles, AFailedRunLeavesEveryFileAsItWas) {
  const std::string damaged = WriteDamagedClip(HeaderDamage::UnknownVideoCodec, folder_).string();
  std::ofstream(Out("users.flv")) << kOldBytes;
  fs::create_symlink(Out("users.flv"), Out("link.flv"));
  for (const char* name : {"users.flv", "link.flv", "new.flv"}) {
    EXPECT_NE(Convert(damaged, Out(name)), "") << name;
    EXPECT_EQ(task_->OutputFileName(0), "") << name;
  }
  EXPECT_EQ(Contents(Out("users.flv")), kOldBytes);
  EXPECT_TRUE(fs::is_symlink(Out("link.flv")));
  EXPECT_EQ(FolderNames(),
            (std::vector<std::string>{"link.flv", "unknown-codec.avi", "users.flv"}));
}

TEST_F(OutputFiles, ARunThatGivesNoFrameFailsAndLeavesNoFile) {
  // Everything before a start position far beyond the input's end is left out.
  for (const char* format : {"out.flv", "out.mp4"}) {
    const std::string error =
        Convert(FixturePath(Fixture::Avi), Out(format), End::Well, {{"ss", "100"}});
    EXPECT_EQ(error, "The input gave no frame and no sample for '" + Out(format) + "'");
  }
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(OutputFiles, AStoppedRunKeepsItsFileOnlyWhereTheNameWasFree) {
  const std::string input = LongClip();
  // Free: what was converted is kept, with its trailer.
  ASSERT_EQ(Convert(input, Out("free.mp4"), End::Stopped), "");
  EXPECT_FALSE(task_->Finished());
  const MediaFacts kept = ReadMediaFacts(Out("free.mp4"));
  EXPECT_GT(kept.videoFrames, 0);
  EXPECT_LT(kept.videoSeconds, 9.0);
  EXPECT_EQ(task_->OutputFileName(0), Out("free.mp4"));
  // Taken: what was there stays, the partial output goes.
  std::ofstream(Out("taken.mp4")) << kOldBytes;
  ASSERT_EQ(Convert(input, Out("taken.mp4"), End::Stopped), "");
  EXPECT_EQ(Contents(Out("taken.mp4")), kOldBytes);
  EXPECT_EQ(task_->OutputFileName(0), "");
  // Taken and never to be replaced: the partial output takes a free numbered name.
  ASSERT_EQ(Convert(input, Out("taken.mp4"), End::Stopped, {{"n", ""}}), "");
  EXPECT_EQ(Contents(Out("taken.mp4")), kOldBytes);
  EXPECT_EQ(task_->OutputFileName(0), Out("taken-1.mp4"));
  EXPECT_GT(ReadMediaFacts(Out("taken-1.mp4")).videoFrames, 0);
  EXPECT_EQ(FolderNames(),
            (std::vector<std::string>{"free.mp4", "long.avi", "taken-1.mp4", "taken.mp4"}));
}

TEST_F(OutputFiles, NeverReplacingGivesTheFirstFreeNumberedName) {
  std::ofstream(Out("file.flv")) << kOldBytes;
  std::ofstream(Out("file-1.flv")) << kOldBytes;
  fs::create_symlink(Out("file.flv"), Out("link.flv"));
  fs::create_symlink(Out("nowhere"), Out("dangling.flv"));
  const struct {
    const char* target;
    const char* written;
  } cases[] = {
      {"file.flv", "file-2.flv"},         {"link.flv", "link-1.flv"},
      {"dangling.flv", "dangling-1.flv"}, {"free.flv", "free.flv"},
      {"my.clip.flv", "my.clip.flv"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Convert(FixturePath(Fixture::Avi), Out(c.target), End::Well, {{"n", ""}}), "")
        << c.target;
    EXPECT_EQ(task_->OutputFileName(0), Out(c.written)) << c.target;
    EXPECT_EQ(ReadMediaFacts(Out(c.written)).videoFrames, 50) << c.target;
  }
  EXPECT_EQ(Contents(Out("file.flv")), kOldBytes);
  EXPECT_EQ(Contents(Out("file-1.flv")), kOldBytes);
  EXPECT_TRUE(fs::is_symlink(Out("link.flv")));
  EXPECT_TRUE(fs::is_symlink(Out("dangling.flv")));
  EXPECT_FALSE(fs::exists(Out("nowhere")));
}

TEST_F(OutputFiles, ANameWithAColonIsALocalFile) {
  struct Folder {  // relative names resolve here, for this test only
    fs::path before = fs::current_path();
    explicit Folder(const fs::path& to) { fs::current_path(to); }
    ~Folder() { fs::current_path(before); }
  } inFolder(folder_);
  for (const char* name : {"clip:1.flv", "http:clip.flv", "file:clip.mp4"}) {
    ASSERT_EQ(Convert(FixturePath(Fixture::Avi), name), "") << name;
    EXPECT_EQ(ReadMediaFacts(Out(name)).videoFrames, 50) << name;
  }
}

// Any name the folder takes works, the temporary file's included: its stem gives way,
// never inside a character of several bytes.
TEST_F(OutputFiles, TheLongestNamesWork) {
  const std::string ascii(251, 'a');
  std::string wide;  // 3-byte characters, so that a cut must find a character's start
  while (wide.size() + 3 <= 251) wide += "\xe2\x82\xac";  // the euro sign
  for (const std::string& stem : {ascii, wide}) {
    const std::string name = stem + ".flv";
    ASSERT_LE(name.size(), 255u);
    ASSERT_EQ(Convert(FixturePath(Fixture::Avi), Out(name)), "") << name.size();
    EXPECT_EQ(ReadMediaFacts(Out(name)).videoFrames, 50);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{name});
    fs::remove(Out(name));
  }
}

TEST_F(OutputFiles, AFailedWriteSaysWhyAndLeavesNothing) {
  const std::string input = LongClip();
  std::ofstream(Out("users.mp4")) << kOldBytes;
  // A file size limit makes the system refuse writes, as a full disk would; it holds
  // for a process of its own, which reports the outcome through a pipe.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string outcome;
    for (const char* name : {"new.mp4", "users.mp4"}) outcome += Convert(input, Out(name)) + "\n";
    (void)!write(report[1], outcome.data(), outcome.size());
    _exit(0);
  }
  close(report[1]);
  std::string outcome;
  char buffer[512];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
    outcome.append(buffer, got);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(outcome, "Could not write '" + Out("new.mp4") + "': File too large\n" +
                         "Could not write '" + Out("users.mp4") + "': File too large\n");
  EXPECT_EQ(Contents(Out("users.mp4")), kOldBytes);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"long.avi", "users.mp4"}));
}

TEST_F(OutputFiles, AFolderThatCannotHoldTheFileSaysWhy) {
  std::ofstream(Out("plain")) << kOldBytes;
  EXPECT_FALSE(engine.OpenOutput(Out("plain/out.avi")));
  EXPECT_EQ(engine.LastError(), "Could not open '" + Out("plain/out.avi") + "': Not a directory");
}

}  // namespace
