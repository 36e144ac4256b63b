/*
 * Checks UniqueOutputName and SameFile against real files in scratch folders. Each case first
 * creates the files it lists, then compares the returned path with the expected one, so the
 * results depend on what actually exists on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/FileNames.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Only the file's existence matters; the single byte just makes the stream create it.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(UniqueOutputName, TakesTheFirstFreeNumber) {
  // In the long-name rows, 252 a's plus ".ts" is 255 bytes, and ".mp4" would make 256, so the stem
  // drops to 251. Likewise 251 plus "-1.mp4" is 257 bytes, so the stem drops to 249, again 255 in
  // all.
  const struct {
    std::vector<std::string> present;
    std::string path, extension, expected;
  } cases[] = {
      {{}, "movie.avi", ".mp4", "movie.mp4"},
      {{"movie.mp4"}, "movie.avi", ".mp4", "movie-1.mp4"},
      {{"movie.mp4", "movie-1.mp4"}, "movie.avi", ".mp4", "movie-2.mp4"},
      // A gap is filled: the first free number wins.
      {{"movie.mp4", "movie-2.mp4"}, "movie.avi", ".mp4", "movie-1.mp4"},
      {{}, "noextension", ".flv", "noextension.flv"},
      {{}, "two.dots.avi", ".flv", "two.dots.flv"},
      {{"r.avs"}, "r", ".avs", "r-1.avs"},
      // Fitted to the folder's longest name: the stem gives way to the number too.
      {{}, std::string(252, 'a') + ".ts", ".mp4", std::string(251, 'a') + ".mp4"},
      {{std::string(251, 'a') + ".mp4"},
       std::string(251, 'a') + ".avi",
       ".mp4",
       std::string(249, 'a') + "-1.mp4"},
  };
  for (const auto& c : cases) {
    // A fresh folder per case keeps one row's files from taking names in the next.
    ScratchFolder folder;
    for (const std::string& name : c.present) Touch(folder / name);
    EXPECT_EQ(UniqueOutputName(folder / c.path, c.extension), folder / c.expected) << c.path;
  }
}

TEST(UniqueOutputName, ADotInAFolderNameIsNoExtension) {
  ScratchFolder dir;
  // The file clip has no extension, so ".mp4" is appended whole instead of replacing ".2/clip".
  std::filesystem::create_directory(dir / "v1.2");
  EXPECT_EQ(UniqueOutputName(dir / "v1.2/clip", ".mp4"), dir / "v1.2/clip.mp4");
}

TEST(UniqueOutputName, ADanglingLinkTakesItsName) {
  ScratchFolder dir;
  // The link points at nothing, yet it still occupies clip.flv, so the free name is clip-1.flv.
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "clip.flv").c_str()), 0);
  EXPECT_EQ(UniqueOutputName(dir / "clip.avi", ".flv"), dir / "clip-1.flv");
}

TEST(SameFile, SeesThroughLinks) {
  ScratchFolder dir;
  Touch(dir / "a.mp4");
  Touch(dir / "other.mp4");
  ASSERT_EQ(symlink((dir / "a.mp4").c_str(), (dir / "soft.mp4").c_str()), 0);
  ASSERT_EQ(link((dir / "a.mp4").c_str(), (dir / "hard.mp4").c_str()), 0);
  EXPECT_TRUE(SameFile(dir / "a.mp4", dir / "a.mp4"));
  EXPECT_TRUE(SameFile(dir / "soft.mp4", dir / "a.mp4"));
  EXPECT_TRUE(SameFile(dir / "hard.mp4", dir / "a.mp4"));
  // The "/./" spelling and the hard link both reach the same file as a.mp4.
  EXPECT_TRUE(SameFile(dir.Path().string() + "/./a.mp4", dir / "hard.mp4"));
  EXPECT_FALSE(SameFile(dir / "other.mp4", dir / "a.mp4"));
  EXPECT_FALSE(SameFile(dir / "missing.mp4", dir / "a.mp4"));
}

}  // namespace
