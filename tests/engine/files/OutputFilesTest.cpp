// What runs do to the files their outputs are named after: the input is never an
// output, an existing file is replaced only by a run that ended well, a device or FIFO
// is written in place, names are local files, and a failed write says why.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "base/FileNames.h"
#include "media/FileDescriptor.h"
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

// What a writer puts into the FIFO open for reading as `fd` (without blocking), from
// when it opens the FIFO until it closes it.
std::string ReadUntilClosed(int fd) {
  std::string bytes;
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    // No writer yet: nothing to poll; a writer gone: the end.
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) break;
    if (got > 0) bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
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

// What the window and the batch mode ask for a stopped run: nothing under the normal
// name. Removed, or kept under a name that tells how far it got, never replacing
// anything; a later run of the same source replaces that part, and nothing else.
TEST_F(OutputFiles, AStoppedRunsFileIsRemovedOrMarked) {
  const std::string input = LongClip();
  ASSERT_EQ(Convert(input, Out("gone.mp4"), End::Stopped, {{"stopped", "remove"}}), "");
  EXPECT_EQ(task_->OutputFileName(0), "");

  ASSERT_EQ(Convert(input, Out("part.mp4"), End::Stopped, {{"stopped", "mark"}}), "");
  const std::string part = task_->OutputFileName(0);
  const MediaFacts kept = ReadMediaFacts(part);
  ASSERT_GT(kept.videoFrames, 0);
  // The whole seconds converted, as the file's own stamps count them.
  const std::string prefix = Out("part (stopped at 0:0");
  ASSERT_EQ(part.substr(0, prefix.size()), prefix);
  EXPECT_EQ(part.substr(prefix.size() + 1), ").mp4");
  EXPECT_NEAR(part[prefix.size()] - '0', kept.videoSeconds, 1.0);
  // Stopped again: the later part takes a name of its own (numbered where the moment
  // is the same), and the earlier part of the source goes; the user's files stay.
  std::ofstream(Out("part (stopped at 0:09).mp4")) << kOldBytes;  // the user's
  fs::copy_file(part, Out("copy of the part.mp4"));
  ASSERT_EQ(Convert(input, Out("part.mp4"), End::Stopped, {{"stopped", "mark"}}), "");
  const std::string later = task_->OutputFileName(0);
  EXPECT_NE(later, part);
  EXPECT_FALSE(fs::exists(part));
  EXPECT_GT(ReadMediaFacts(later).videoFrames, 0);
  // Another source's run to the same target keeps the part; the source's own ends it.
  ASSERT_EQ(Convert(FixturePath(Fixture::Avi), Out("part.mp4"), End::Well, {{"stopped", "mark"}}),
            "");
  EXPECT_TRUE(fs::exists(later));
  fs::remove(Out("part.mp4"));
  ASSERT_EQ(Convert(input, Out("part.mp4"), End::Well, {{"stopped", "remove"}}), "");
  EXPECT_FALSE(fs::exists(later));
  EXPECT_NEAR(ReadMediaFacts(Out("part.mp4")).videoSeconds, 10.0, 0.5);
  EXPECT_EQ(Contents(Out("part (stopped at 0:09).mp4")), kOldBytes);
  EXPECT_TRUE(fs::exists(Out("copy of the part.mp4")));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"copy of the part.mp4", "long.avi",
                                                     "part (stopped at 0:09).mp4", "part.mp4"}));
}

// A device or a FIFO named as the output stays what it is: the bytes go into it where
// the muxer needs no seeking, and a muxer that does is refused before anything is written.
TEST_F(OutputFiles, ADeviceOrFifoIsWrittenInPlace) {
  const std::string input = FixturePath(Fixture::Avi).string();
  // The null device's numbers: writing into it is harmless. Only root makes one.
  const bool device = ::mknod(Out("NODE").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
  ASSERT_EQ(::mkfifo(Out("FIFO").c_str(), 0600), 0);
  const struct {
    const char* node;
    const char* format;
    std::string failure;  // "" when written in place
  } cases[] = {
      {"NODE", "wav", ""},
      {"NODE", "mp4", "MP4 needs a seekable output; " + Out("NODE") + " is a character device"},
      {"FIFO", "mpegts", ""},
      {"FIFO", "mp4", "MP4 needs a seekable output; " + Out("FIFO") + " is a FIFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.format);
    if (std::string(c.node) == "NODE" && !device) continue;
    // A reader takes what the FIFO carries until the writer closes it.
    FileDescriptor reader;
    std::future<std::string> read;
    if (std::string(c.node) == "FIFO") {
      reader.Reset(::open(Out("FIFO").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
      ASSERT_TRUE(reader.Valid());
      read = std::async(std::launch::async, [&] { return ReadUntilClosed(reader.Get()); });
    }
    EXPECT_EQ(Convert(input, Out(c.node), End::Well, {{"f", c.format}}), c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(task_->OutputFileName(0), Out(c.node));
    }
    if (read.valid()) {
      const std::string bytes = read.get();
      EXPECT_EQ(bytes.empty(), !c.failure.empty()) << bytes.size();
    }
  }
  struct stat status {};
  ASSERT_EQ(::stat(Out("FIFO").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  if (device) {
    ASSERT_EQ(::stat(Out("NODE").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
  }
  // Without a reader the FIFO would hold the opening for ever.
  TFFmpeg task;
  task.ResetEngine();
  ASSERT_TRUE(task.OpenInput(input));
  task.HandleOption("f", "mpegts");
  EXPECT_FALSE(task.OpenOutput(Out("FIFO")));
  EXPECT_EQ(task.LastError(),
            "Could not open '" + Out("FIFO") + "': no program reads from the FIFO");
  EXPECT_EQ(FolderNames(), device ? (std::vector<std::string>{"FIFO", "NODE"})
                                  : (std::vector<std::string>{"FIFO"}));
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

// A name the folder cannot take is refused before anything is converted.
TEST_F(OutputFiles, ANameTooLongForTheFolderIsRefusedAtOnce) {
  const std::string name = std::string(252, 'a') + ".flv";
  TFFmpeg task;
  task.ResetEngine();
  ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::Avi)));
  EXPECT_FALSE(task.OpenOutput(Out(name)));
  EXPECT_EQ(task.LastError(), "Could not open '" + Out(name) + "': File name too long");
  EXPECT_TRUE(FolderNames().empty());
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
