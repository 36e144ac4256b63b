/*
 * Tests MoveToTrash against a home trash moved into a scratch folder: each test points
 * XDG_DATA_HOME there and restores the variable afterwards. It checks the moved file, the numbered
 * name given to a second file of the same name, the exact form of the info file with its
 * percent-encoded path, the trash at the top of a second file system, and a missing source.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/fixtures/FileText.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tools/FreedesktopTrash.h"

namespace fs = std::filesystem;

namespace {

// The home trash is $XDG_DATA_HOME/Trash while the test runs.
class TrashTest : public ::testing::Test {
 protected:
  // The old value is saved before it is overwritten, so TearDown can put it back; a variable that
  // was unset stays nullopt and is unset again rather than set to an empty string.
  void SetUp() override {
    const char* before = getenv("XDG_DATA_HOME");
    if (before != nullptr) saved_ = before;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  // The name may hold a subfolder, which must already exist, because ofstream does not create
  // folders; the full path is returned as a string.
  std::string File(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }

  ScratchFolder dir;
  // Empty when XDG_DATA_HOME was not set before the test.
  std::optional<std::string> saved_;
};

TEST_F(TrashTest, AFileGoesToTheHomeTrashWithItsInfo) {
  // The folder name holds a percent sign and a space, so the info file's Path must encode both.
  fs::create_directory(dir / "100% real");
  const std::string first = File("100% real/a b.avi", "first");
  const std::string second = File("a b.avi", "second");
  const TrashResult one = MoveToTrash(first);
  ASSERT_EQ(one.error, 0) << one.problem;
  // This second file is also named "a b.avi", from another folder, so its trashed name needs the
  // ".2" suffix.
  const TrashResult two = MoveToTrash(second);
  ASSERT_EQ(two.error, 0) << two.problem;
  const fs::path trash = dir.Path() / "data/Trash";
  EXPECT_EQ(one.trashedAs, (trash / "files/a b.avi").string());
  EXPECT_EQ(two.trashedAs, (trash / "files/a b.avi.2").string()) << "a name taken is not reused";
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(ReadText(trash / "files/a b.avi"), "first");
  EXPECT_EQ(ReadText(trash / "files/a b.avi.2"), "second");
  const std::string info = ReadText(trash / "info/a b.avi.trashinfo");
  // The whole info file must match: the header, Path, then a date down to seconds with no time
  // zone.
  const std::regex form(
      "\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(info, match, form)) << info;
  // "100% real/a b.avi" becomes "100%25%20real/a%20b.avi" after the absolute scratch path: '%' is
  // %25 and ' ' is %20.
  EXPECT_EQ(match[1].str(), dir.Path().string() + "/100%25%20real/a%20b.avi");
}

// A file on another file system than the home's goes to that file system's own trash at
// its top: it is renamed there, never copied.
TEST_F(TrashTest, AnotherFileSystemHasItsTrashAtItsTop) {
  struct stat shm {
  }, home{};
  // The test means something only when /dev/shm lies on another device than the scratch folder;
  // otherwise it is skipped.
  if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &home) != 0 ||
      shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  char pattern[] = "/dev/shm/flarovex-trash-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  // The top trash is named .Trash- followed by the numeric user id, for example .Trash-1000.
  const fs::path topTrash = "/dev/shm/.Trash-" + std::to_string(getuid());
  // Cleanup removes only what this test added when the top trash was already there.
  const bool trashBefore = fs::exists(topTrash);
  std::ofstream(folder / "x.avi") << "x";
  const TrashResult result = MoveToTrash(folder / "x.avi");
  EXPECT_EQ(result.error, 0) << result.problem;
  EXPECT_EQ(result.trashedAs, (topTrash / "files/x.avi").string());
  const std::string info = ReadText(topTrash / "info/x.avi.trashinfo");
  // In a top trash, Path is relative to the top, so it holds the temporary folder's name and
  // "/x.avi" without "/dev/shm".
  EXPECT_NE(info.find("\nPath=" + folder.filename().string() + "/x.avi\n"), std::string::npos)
      << "relative to the top: " << info;
  // The top trash must be open to its owner only (mode 0700).
  EXPECT_EQ(fs::status(topTrash).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::remove_all(folder);
  if (trashBefore) {
    fs::remove(topTrash / "files/x.avi");
    fs::remove(topTrash / "info/x.avi.trashinfo");
  } else {
    fs::remove_all(topTrash);
  }
}

TEST_F(TrashTest, AMissingFileIsNoTrashedFile) {
  const TrashResult result = MoveToTrash(dir / "missing.avi");
  // The error is an errno value, and no info file may be left behind for a source that does not
  // exist.
  EXPECT_EQ(result.error, ENOENT);
  EXPECT_FALSE(fs::exists(dir / "data/Trash/info/missing.avi.trashinfo"));
}

}  // namespace
