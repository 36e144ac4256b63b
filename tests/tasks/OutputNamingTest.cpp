/*
 * Table-driven checks of two naming helpers. PathBelow gives a path relative to a root, or nothing
 * when the path is not strictly inside it; the root itself and a sibling whose name merely starts
 * the same both count as outside. PlainOutputPath places the output in the output folder,
 * mirroring the subfolders below KeepTreeRoot, or beside the source.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tasks/OutputNaming.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputNaming, PathsBelowARoot) {
  ScratchFolder dir;
  fs::create_directories(dir / "lib/a");
  // The link points at lib, so these cases expect PathBelow to treat lib and link as the same
  // folder, whichever side is given through it.
  fs::create_directory_symlink(dir / "lib", dir / "link");
  const std::string lib = dir / "lib";
  const struct {
    std::string path, root;
    std::optional<std::string> below;
  } cases[] = {
      {lib + "/a/clip.avi", lib, "a/clip.avi"},
      {lib + "/clip.avi", lib + "/", "clip.avi"},
      {lib + "/./a/../a/clip.avi", lib, "a/clip.avi"},
      {lib + "/a/clip.avi", dir / "link", "a/clip.avi"},  // the root through a link
      {dir / "link/a/clip.avi", lib, "a/clip.avi"},       // the file through one
      {dir / "library/clip.avi", lib, std::nullopt},      // a name that starts alike
      {dir / "clip.avi", lib, std::nullopt},
      {lib, lib, std::nullopt},
      {lib + "/../elsewhere/clip.avi", lib, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PathBelow(c.path, c.root), c.below) << c.path;
}

TEST(OutputNaming, OutputsMirrorTheTreeBelowTheRoot) {
  ConversionSettings settings;
  settings.model.OutputLabel = "MP4";
  settings.OutputFolder = "/out";
  const struct {
    std::string root;
    bool nextToSource;
    std::string input;
    std::optional<std::string> output;
  } cases[] = {
      {"", false, "/lib/a/clip.avi", "/out/clip.mp4"},
      {"/lib", false, "/lib/a/clip.avi", "/out/a/clip.mp4"},
      {"/lib", false, "/lib/b/c/clip.avi", "/out/b/c/clip.mp4"},
      {"/lib", false, "/lib/clip.AVI", "/out/clip.mp4"},
      {"/lib", false, "/other/clip.avi", std::nullopt},
      // Beside the source, the tree is the source's own.
      {"/lib", true, "/lib/a/clip.avi", "/lib/a/clip.mp4"},
  };
  // One settings object serves every case, and each case sets both fields it varies, so no case
  // depends on the one before.
  for (const auto& c : cases) {
    settings.KeepTreeRoot = c.root;
    settings.SaveNextToSource = c.nextToSource;
    EXPECT_EQ(PlainOutputPath(settings, c.input), c.output) << c.input;
  }
}

}  // namespace
