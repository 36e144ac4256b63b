/*
 * Checks MakeFolders' result codes. Forked processes create the same nested trees at once, and
 * each must get 0 even when another process made a folder first.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/MakeFolders.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Shards of one run grow one mirrored tree at the same moments: none of them fails.
TEST(MakeFolders, ProcessesMakingOneTreeAtOnceAllSucceed) {
  ScratchFolder dir;
  constexpr int kProcesses = 8;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // Each child counts its failures and reports them as its exit status.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < 50; ++i) {
        // Every child walks t0 to t49 in the same order, so they race on the same folders.
        const std::string leaf = std::to_string(i % 5);
        failures += MakeFolders(dir / ("t" + std::to_string(i) + "/a/b/c/" + leaf)) != 0;
      }
      // _exit skips atexit handlers and stdio flushing, so the child never runs the parent's test
      // teardown.
      _exit(failures);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  }
  EXPECT_TRUE(fs::is_directory(dir / "t49/a/b/c/4"));
}

TEST(MakeFolders, SaysWhyItCannot) {
  ScratchFolder dir;
  std::ofstream(dir / "file") << "x";
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir / "new/deeper/", 0}, {dir / "new//deeper/still", 0}, {dir / "new", 0},  // there already
      {dir / "file", ENOTDIR},  {dir / "file/below", ENOTDIR},  {"", ENOENT},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFolders(c.path), c.error) << c.path;
  // The rows run in order, so the second row leaves this tree behind.
  EXPECT_TRUE(fs::is_directory(dir / "new/deeper/still"));
}

}  // namespace
