#include <gtest/gtest.h>

#include <filesystem>

#include "app/adding/FolderScan.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kExtensions{".avi", ".mkv", ".mp3"};

TEST(FolderScan, MediaFilesBelowAFolder) {
  ScratchFolder dir;
  for (const char* folder : {"clips/sub/deeper", "clips/.hidden", "clips/empty"})
    fs::create_directories(dir.Path() / folder);
  for (const char* file : {"clips/b.avi", "clips/a.MKV", "clips/notes.txt", "clips/sub/c.mp3",
                           "clips/sub/deeper/d.avi", "clips/.e.avi", "clips/.hidden/f.avi",
                           "clips/no extension", "outside.avi"})
    WriteText(dir / file, "x");
  // Links: to a file (followed), to a folder above (not followed, or it would never end).
  fs::create_symlink(dir / "outside.avi", dir / "clips/linked.avi");
  fs::create_directory_symlink(dir / "clips", dir / "clips/sub/loop");

  EXPECT_EQ(
      MediaFilesIn(dir / "clips", kExtensions),
      (std::vector<std::string>{dir / "clips/a.MKV", dir / "clips/b.avi", dir / "clips/linked.avi",
                                dir / "clips/sub/c.mp3", dir / "clips/sub/deeper/d.avi"}));
  EXPECT_TRUE(MediaFilesIn(dir / "clips/empty", kExtensions).empty());
  EXPECT_TRUE(MediaFilesIn(dir / "gone", kExtensions).empty());

  // Files stay whatever their extension, in their place among the folders.
  EXPECT_EQ(WithFoldersExpanded({dir / "clips/notes.txt", dir / "clips/sub", dir / "outside.avi"},
                                kExtensions),
            (std::vector<std::string>{dir / "clips/notes.txt", dir / "clips/sub/c.mp3",
                                      dir / "clips/sub/deeper/d.avi", dir / "outside.avi"}));
}

// A large tree is read in steps: the window handles its events between them.
TEST(FolderScan, ALargeTreeLetsTheCallerBreathe) {
  ScratchFolder dir;
  fs::create_directories(dir.Path() / "many");
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) WriteText(dir / ("many/" + std::to_string(i) + ".mp3"), "x");
  int breaths = 0;
  const std::vector<std::string> files =
      WithFoldersExpanded({dir / "many", dir / "many/1.mp3"}, kExtensions, [&] { ++breaths; });
  EXPECT_EQ(files.size(), kFiles + 1u);
  EXPECT_GE(breaths, 3);
  EXPECT_LE(breaths, kFiles);
}

}  // namespace
