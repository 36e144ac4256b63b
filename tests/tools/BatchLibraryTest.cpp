// The batch mode as a unit of work for job runners: work lists, shards, mirrored trees,
// runs again after a kill, the report, exit codes and replaced sources; the built
// flarovex-cli run as separate processes on generated media.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "report/ReportLine.h"
#include "tests/fixtures/DamagedClips.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/tools/ChildProgram.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Substring test; an empty `part` always matches, because find of an empty string returns 0.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file below `folder`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
  // A set, so comparisons with expected sets ignore the order in which the iterator walks the
  // tree.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Directories are skipped, so an empty subfolder never shows up; only files and other entries
    // do, each as a path relative to `folder`, such as "c/d/song.wav".
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

// The last record of each input in a report.
std::map<std::string, ReportRecord> LastWords(const std::string& report) {
  // The map is keyed by input path, so each input appears once however many lines name it.
  std::map<std::string, ReportRecord> last;
  std::istringstream lines(ReadText(report));
  for (std::string line; std::getline(lines, line);) {
    // A later line overwrites an earlier one for the same input, so after a second run the second
    // run's record wins. Lines that ParseReportLine rejects are skipped silently.
    if (const auto record = ParseReportLine(line)) last[record->input] = *record;
  }
  return last;
}

// Waits until `ready` holds, for a minute at most.
template <class Ready>
bool WaitFor(Ready ready) {
  // The steady clock keeps a change of the wall clock from stretching or cutting the minute.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!ready()) {
    // Gives up with false instead of throwing; callers wrap the call in ASSERT_TRUE.
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Polls every 5 ms, which is short next to the conversions being watched.
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Exit status and the captured standard output and error of one finished child run.
struct Result {
  int status;
  std::string out, err;
};

class BatchLibrary : public ::testing::Test {
 protected:
  // Every test expects out/ to exist; WrongCommandLines checks that it stays empty.
  void SetUp() override { fs::create_directories(dir.Path() / "out"); }

  Result Run(const std::vector<std::string>& args) {
    // The child runs with the scratch folder as its working folder.
    ChildProgram batch(args, dir.Path());
    // Wait is called before Out and Err are read, so the returned texts hold what the run printed
    // up to its exit.
    const int status = batch.Wait();
    return {status, batch.Out(), batch.Err()};
  }
  // `names` (relative to lib/) as copies of `source`; returns their paths.
  std::vector<std::string> Library(const fs::path& source, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      const fs::path path = dir.Path() / "lib" / name;
      fs::create_directories(path.parent_path());
      // copy_file with default options fails on an existing destination, so `names` must be
      // distinct.
      fs::copy_file(source, path);
      paths.push_back(path.string());
    }
    return paths;
  }
  // Writes a list for --files-from. Each path is followed by `separator`, the last one too; with
  // '\0' the list suits the -0 option.
  std::string ListFile(const std::vector<std::string>& paths, char separator = '\n') {
    const std::string list = dir / "list.txt";
    std::ofstream out(list);
    for (const std::string& path : paths) out << path << separator;
    // The stream is closed on return, so the list is flushed before any child reads it.
    return list;
  }

  ScratchFolder dir;
};

// Each bad command line must exit with status 2, print its message on stderr, and write nothing to
// out/. For example, "4/4" fails because K must be below N.
TEST_F(BatchLibrary, WrongCommandLines) {
  const std::string avi = FixturePath(Fixture::Avi).string();
  const std::string out = dir / "out";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--format", "flv", "--out", out, "--shard", "4/4", avi},
       "--shard takes K/N, a share K (from 0) of N, with K below N, not '4/4'"},
      {{"--format", "flv", "--out", out, "--shard", "1", avi}, "not '1'"},
      {{"--format", "flv", "--out", out, "--skip-existing", "--overwrite", avi},
       "--skip-existing and --overwrite exclude each other"},
      {{"--format", "flv", "--out", out, "--replace-source", avi},
       "--replace-source writes each output beside its source: leave out --out"},
      {{"--format", "flv", "--replace-source=delete", "--keep-tree", dir / "lib", avi},
       "leave out --keep-tree"},
      {{"--format", "flv", "--out", out, "-0", avi}, "-0 is for the list of --files-from"},
      {{"--format", "flv", "--out", out, "--files-from", dir / "missing.txt"},
       "--files-from " + (dir / "missing.txt") + ": No such file or directory"},
      {{"--format", "flv", "--out", out, "--keep-tree", dir / "nowhere", avi},
       "the folder " + (dir / "nowhere") + " does not exist"},
      {{"--format", "flv", "--out", out, "--keep-tree", out, avi},
       "1 of the files are not below " + out + " (--keep-tree):\n  " + avi},
      {{"--format", "flv", "--out", out, "--report", dir / "missing/r.jsonl", avi},
       "--report " + (dir / "missing/r.jsonl") + ": No such file or directory"},
      {{"--summary"}, "--summary needs the report files to read"},
      {{"--summary", dir / "missing.jsonl"}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.says << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
    // Checked after every case, so a case that converted anyway would be caught at once.
    EXPECT_TRUE(fs::is_empty(dir / "out"));
  }
}

// Files with the same names in three folders, from a NUL-separated list: each output at
// its mirrored path. Run again with --skip-existing, every one is skipped, none numbered.
TEST_F(BatchLibrary, MirroredTreesAndRunsAgain) {
  const std::vector<std::string> inputs =
      Library(FixturePath(Fixture::Mp3), {"a/song.mp3", "b/song.mp3", "c/d/song.mp3"});
  // NUL separators, read by the run because of -0.
  const std::string list = ListFile(inputs, '\0');
  const std::vector<std::string> args = {
      "--format",     "wav", "--out", dir / "out",       "--keep-tree", dir / "lib",
      "--files-from", list,  "-0",    "--skip-existing", "--report",    dir / "report.jsonl"};
  // The same base name in three folders; only the mirrored folders keep the outputs apart.
  const std::set<std::string> outputs = {"a/song.wav", "b/song.wav", "c/d/song.wav"};
  const Result first = Run(args);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(FilesBelow(dir / "out"), outputs);
  for (const std::string& output : outputs)
    EXPECT_NEAR(ReadMediaFacts(dir / ("out/" + output)).audioSeconds, 2.0, 0.1) << output;

  // The same arguments, --skip-existing included, so every output now exists before the run
  // starts.
  const Result again = Run(args);
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_TRUE(Contains(again.out, inputs[1] + " -> " + (dir / "out/b/song.wav") + ": Skipped\n"))
      << again.out;
  EXPECT_TRUE(Contains(again.out, "3 files: 0 done, 0 failed, 0 stopped, 3 skipped\n"))
      << again.out;
  // The same three files and no numbered names such as "song-1.wav".
  EXPECT_EQ(FilesBelow(dir / "out"), outputs);

  const auto last = LastWords(dir / "report.jsonl");
  // Three inputs give three keys; a duplicate key would mean a record under another input path.
  ASSERT_EQ(last.size(), 3u);
  for (const std::string& input : inputs) {
    const ReportRecord& record = last.at(input);
    EXPECT_EQ(record.outcome, ReportOutcome::Skipped);
    EXPECT_EQ(record.format, "wav");
    // No --shard was given, so the shard field stays empty.
    EXPECT_TRUE(record.shard.empty());
    // A skipped record still gives the size of the output already on disk.
    EXPECT_EQ(record.outputBytes, fs::file_size(record.output));
  }
  const Result summary = Run({"--summary", dir / "report.jsonl"});
  EXPECT_EQ(summary.status, 0);
  EXPECT_TRUE(Contains(summary.out, "3 inputs: 0 done, 3 skipped, 0 failed, 0 stopped\n"))
      << summary.out;
  // The summary line "files/hour (3 done in" counts 3 done, even though the outcome counts above
  // show 0 done and 3 skipped.
  EXPECT_TRUE(Contains(summary.out, "files/hour (3 done in")) << summary.out;
}

// Shards of one list, run at once as a job array runs them, convert each file once and
// share one report.
TEST_F(BatchLibrary, ShardsRunAtOnceConvertEachFileOnce) {
  std::vector<std::string> names;
  // Eight inputs: x/s0.mp3 to x/s3.mp3 and y/s0.mp3 to y/s3.mp3.
  for (const char* folder : {"x", "y"})
    for (int i = 0; i < 4; ++i)
      names.push_back(std::string(folder) + "/s" + std::to_string(i) + ".mp3");
  const std::vector<std::string> inputs = Library(FixturePath(Fixture::Mp3), names);
  const std::string list = ListFile(inputs);
  constexpr int kShards = 3;
  std::vector<std::unique_ptr<ChildProgram>> shards;
  for (int k = 0; k < kShards; ++k) {
    // Each shard gets its own working folder, while the output tree and the report are shared.
    const fs::path logs = dir.Path() / ("shard" + std::to_string(k));
    fs::create_directory(logs);
    // All three children are started before any is waited on, so they run at the same time.
    shards.push_back(std::make_unique<ChildProgram>(
        std::vector<std::string>{"--format", "ogg", "--out", dir / "out", "--keep-tree",
                                 dir / "lib", "--files-from", list, "--shard",
                                 std::to_string(k) + "/" + std::to_string(kShards), "--report",
                                 dir / "report.jsonl"},
        logs));
  }
  for (auto& shard : shards) EXPECT_EQ(shard->Wait(), 0) << shard->Out() << shard->Err();
  std::set<std::string> expected;
  // Drops the trailing "mp3" and appends "ogg": "x/s0.mp3" becomes "x/s0.ogg".
  for (const std::string& name : names) expected.insert(name.substr(0, name.size() - 3) + "ogg");
  EXPECT_EQ(FilesBelow(dir / "out"), expected);
  const auto last = LastWords(dir / "report.jsonl");
  ASSERT_EQ(last.size(), names.size());
  std::map<std::string, int> perShard;
  for (const auto& [input, record] : last) {
    EXPECT_EQ(record.outcome, ReportOutcome::Done) << input;
    // value_or(0) turns a missing field into a failed check instead of an exception.
    EXPECT_GT(record.outputBytes.value_or(0), 0);
    EXPECT_NEAR(record.durationSeconds.value_or(0), 2.0, 1.0);
    // Counts records by shard label, for example "0/3".
    ++perShard[record.shard];
  }
  // Eight inputs over three shards split 3, 3 and 2.
  EXPECT_EQ(perShard, (std::map<std::string, int>{{"0/3", 3}, {"1/3", 3}, {"2/3", 2}}));
}

// A shard stopped or killed at any moment and run again ends with every output once,
// whole, at its own name, and nothing of the stopped run left behind.
TEST_F(BatchLibrary, KilledAndRunAgainEndsWithEveryOutputOnce) {
  ClipSpec spec{.fileName = "long.avi", .width = 640, .height = 480};
  // Twenty seconds of 640x480 video keep the first file converting long enough to be caught in the
  // middle.
  spec.seconds = 20;
  const fs::path clip = WriteClip(spec, dir.Path());
  // Two copies of the clip, so the run has a first file and a later one.
  const std::vector<std::string> inputs = Library(clip, {"a/long.avi", "b/long.avi"});
  const std::string list = ListFile(inputs);
  enum class Moment { AtStart, InTheFirstFile, AfterTheFirstFile };
  const struct {
    const char* name;
    int signal;
    Moment moment;
    int status;  // of the stopped run; -1: killed
  } cases[] = {
      {"SIGTERM at start", SIGTERM, Moment::AtStart, 75},
      {"SIGTERM in the first file", SIGTERM, Moment::InTheFirstFile, 75},
      {"SIGTERM after the first file", SIGTERM, Moment::AfterTheFirstFile, 75},
      {"SIGKILL in the first file", SIGKILL, Moment::InTheFirstFile, -1},
      {"SIGKILL after the first file", SIGKILL, Moment::AfterTheFirstFile, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir.Path() / "out";
    // Each case starts from an empty output tree and no report, so an earlier case's outputs never
    // count as existing.
    fs::remove_all(out);
    fs::create_directory(out);
    const std::string report = dir / "report.jsonl";
    fs::remove(report);
    // --skip-existing lets the second run keep an output that the stopped run finished.
    const std::vector<std::string> args = {"--format",        "flv",       "--out",        out,
                                           "--keep-tree",     dir / "lib", "--files-from", list,
                                           "--skip-existing", "--report",  report};
    {
      // Inside a block, so this child object is gone before the folder is inspected and the run is
      // repeated.
      ChildProgram batch(args, dir.Path());
      switch (c.moment) {
        case Moment::AtStart:
          // This early, the signal may arrive before the program handles signals; the status check
          // below allows for that.
          std::this_thread::sleep_for(20ms);
          break;
        case Moment::InTheFirstFile:
          ASSERT_TRUE(WaitFor([&] {
            // Any temporary output below `out` shows that the first file is being written.
            for (const std::string& file : FilesBelow(out))
              if (Contains(file, ".partial")) return true;
            return false;
          }));
          break;
        case Moment::AfterTheFirstFile:
          // The first "Done" line means one file is complete and the next one has started or is
          // about to.
          ASSERT_TRUE(WaitFor([&] { return Contains(batch.Out(), ": Done\n"); }));
          break;
      }
      batch.Signal(c.signal);
      const int status = batch.Wait();
      // A signal that comes before the program has set up its handling ends it the way
      // the signal does; a runner takes either as "try again".
      if (c.moment != Moment::AtStart || status != -1) {
        EXPECT_EQ(status, c.status) << batch.Out() << batch.Err();
      }
    }
    for (const std::string& file : FilesBelow(out)) {
      if (Contains(file, ".partial")) {
        // Only a SIGKILL may leave a temporary output; SIGTERM runs must have removed theirs.
        EXPECT_EQ(c.signal, SIGKILL) << "a stopped run removes its temporary output: " << file;
        // As a node that comes back later finds it: old enough to be no other run's.
        fs::last_write_time(out / file, fs::file_time_type::clock::now() - 5min);
      } else {
        // Any file under a final name must be the whole 20 seconds.
        EXPECT_NEAR(ReadMediaFacts(out / file).videoSeconds, 20, 0.2)
            << file << ": no cut-short output under an output's name";
      }
    }

    // Same arguments; the run must finish both files and clear what the killed run left.
    const Result again = Run(args);
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(FilesBelow(out), (std::set<std::string>{"a/long.flv", "b/long.flv"}));
    for (const std::string& file : FilesBelow(out))
      EXPECT_NEAR(ReadMediaFacts(out / file).videoSeconds, 20, 0.2) << file;
    const auto last = LastWords(report);
    ASSERT_EQ(last.size(), 2u) << ReadText(report);
    for (const auto& [input, record] : last) {
      // Done when this run converted the file, Skipped when the stopped run had already finished
      // it.
      EXPECT_TRUE(record.outcome == ReportOutcome::Done || record.outcome == ReportOutcome::Skipped)
          << input << " " << ReportOutcomeName(record.outcome);
    }
  }
}

// The source goes only for an output that plays to its end and lasts as long; it goes to
// the trash on its file system, and the output takes its dates and, where the source held
// it, its name.
TEST_F(BatchLibrary, ReplacingSources) {
  // Trashed sources land under data/Trash in the scratch folder, where the checks below look for
  // them.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  fs::create_directory(dir / "lib");
  const std::string good = dir / "lib/good.avi";
  fs::copy_file(FixturePath(Fixture::Avi), good);
  const std::string movie = dir / "lib/movie.mp4";
  fs::copy_file(FixturePath(Fixture::Mp4), movie);
  // About 400 days back; the outputs must carry this exact date.
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(good, then);
  fs::last_write_time(movie, then);
  // Its pictures go on three seconds past its sound: its sound alone is too short.
  const std::string gap = dir / "lib/gap.mkv";
  WriteShiftedCopy(FixturePath(Fixture::Avi), gap, AVMEDIA_TYPE_VIDEO, 1.0, 3.0);
  // Kept to prove that the failed replacement leaves the source's bytes untouched.
  const std::string gapBefore = ReadText(gap);

  // No --out: outputs go beside their sources. The format is given by its full caption.
  const Result r = Run({"--format", "MP4 - MPEG4 Video (*.mp4)", "--replace-source", "--report",
                        dir / "report.jsonl", good, movie});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // good.avi gets a new name beside it, while movie.mp4's output takes the source's own name.
  EXPECT_TRUE(Contains(r.out, good + " -> " + (dir / "lib/good.mp4") + ": Done\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, movie + " -> " + movie + ": Done\n")) << r.out;
  // Both sources have left lib/; gap.mkv was not part of this run.
  EXPECT_EQ(FilesBelow(dir / "lib"), (std::set<std::string>{"gap.mkv", "good.mp4", "movie.mp4"}));
  EXPECT_EQ(ReadMediaFacts(movie).video, AV_CODEC_ID_MPEG4) << "the output took the name";
  for (const std::string& output : {dir / "lib/good.mp4", movie})
    EXPECT_EQ(fs::last_write_time(output), then) << output;
  // The trashed movie.mp4 still holds the fixture's bytes.
  EXPECT_EQ(ReadText(dir / "data/Trash/files/movie.mp4"), ReadText(FixturePath(Fixture::Mp4)));
  EXPECT_TRUE(fs::exists(dir / "data/Trash/info/good.avi.trashinfo"));
  const auto done = LastWords(dir / "report.jsonl");
  // inputBytes is the size of the source as it was before it went to the trash.
  EXPECT_EQ(done.at(good).inputBytes, fs::file_size(FixturePath(Fixture::Avi)));

  const Result kept =
      Run({"--format", "mp3", "--replace-source", "--report", dir / "report.jsonl", gap});
  // Status 1: a failed file, not a bad command line.
  EXPECT_EQ(kept.status, 1) << kept.out << kept.err;
  EXPECT_TRUE(
      Contains(kept.out, gap + " -> " + (dir / "lib/gap.mp3") + ": Fail: the output lasts "))
      << kept.out;
  EXPECT_TRUE(Contains(kept.out, "; the source is kept")) << kept.out;
  EXPECT_EQ(ReadText(gap), gapBefore);
  // The output that failed its check is removed, and the source stays.
  EXPECT_FALSE(fs::exists(dir / "lib/gap.mp3")) << "an output that failed its check goes";
  const auto last = LastWords(dir / "report.jsonl");
  EXPECT_EQ(last.at(gap).outcome, ReportOutcome::Failed);
  EXPECT_TRUE(Contains(last.at(gap).reason, "the source is kept"));
  // Reached only when no ASSERT above has ended the test early.
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
