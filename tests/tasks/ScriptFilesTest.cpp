/*
 * Checks the helpers behind script inputs. ScriptText builds a two-line CRLF script that loads a
 * plugin and opens the source, and refuses paths that cannot sit inside quotes. TempFolderPath and
 * ScriptFolderPath derive a per-user folder from TMPDIR. ScriptFolder must Open a private folder
 * before WriteScript or DeleteScripts act, and it writes only under fresh names. DeleteFilesByMask
 * removes matching files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tasks/ScriptFiles.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// lstat reads the entry itself rather than a link's target, and the 07777 mask keeps only the
// permission and special bits; a failed call leaves the zeroed struct and gives 0.
mode_t Mode(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(ScriptText, TwoLinesEndedByCrLf) {
  // Blanks and multi-byte characters pass through unchanged; only quotes and control characters
  // are refused.
  EXPECT_EQ(ScriptText("/opt/flarovex/", "/home/ann/My Clips/clip \xc3\xa9t\xc3\xa9.rmvb"),
            "LoadPlugin(\"/opt/flarovex/DirectShowSource.dll\")\r\n"
            "DirectShowSource(\"/home/ann/My Clips/clip \xc3\xa9t\xc3\xa9.rmvb\", fps=25, "
            "convertfps=true)\r\n");
}

TEST(ScriptText, RefusesPathsThatCannotStandInQuotes) {
  for (const char* path : {"/clips/say \"hi\".rmvb", "/clips/two\nlines.rmvb", "/clips/cr\r.rmvb",
                           "/clips/tab\t.rmvb"}) {
    EXPECT_EQ(ScriptText("/opt/flarovex/", path), std::nullopt) << path;
  }
  // The plugin folder is quoted as well, so the same rule applies to it.
  EXPECT_EQ(ScriptText("/opt/\"x\"/", "/clips/a.rmvb"), std::nullopt);
}

TEST(TempFolderPath, FollowsTmpdirWithATrailingSlash) {
  ScratchFolder dir;
  // setenv changes TMPDIR for the whole test process, so it is restored afterwards; an absent
  // value is unset again rather than set to an empty string.
  const char* previous = getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", dir.Path().c_str(), 1);
  EXPECT_EQ(TempFolderPath(), dir.Path().string() + "/");
  // The folder name ends in the effective user id, so each user gets a separate folder.
  EXPECT_EQ(ScriptFolderPath(),
            dir.Path().string() + "/$$7777a-" + std::to_string(geteuid()) + "/");
  if (previous)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(ScriptFolder, IsCreatedPrivate) {
  ScratchFolder dir;
  const std::string path = dir / "scripts/";
  ScriptFolder folder;
  ASSERT_TRUE(folder.Open(path)) << folder.Error();
  EXPECT_EQ(Mode(dir / "scripts"), 0700u);
  const auto script = folder.WriteScript("r", "text");
  ASSERT_TRUE(script);
  EXPECT_EQ(*script, path + "r.avs");
  EXPECT_EQ(ReadText(*script), "text");
  EXPECT_EQ(Mode(*script), 0600u);
}

TEST(ScriptFolder, RefusesAFolderOthersCouldChange) {
  ScratchFolder dir;
  fs::create_directory(dir / "open");
  chmod((dir / "open").c_str(), 0777);
  fs::create_directory(dir / "real");
  chmod((dir / "real").c_str(), 0700);
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
  WriteText(dir / "file", "");
  // Another user's private folder; only a privileged test run can make one.
  fs::create_directory(dir / "theirs");
  chmod((dir / "theirs").c_str(), 0700);
  const bool haveTheirs = chown((dir / "theirs").c_str(), 65534, 65534) == 0;

  // Each case must fail Open with a message, and WriteScript must then fail too. The cases are a
  // folder others can write, a symlink to a private folder, a plain file, and another user's
  // folder.
  for (const char* name : {"open", "link", "file", "theirs"}) {
    if (std::string(name) == "theirs" && !haveTheirs) continue;
    ScriptFolder folder;
    EXPECT_FALSE(folder.Open(dir / name)) << name;
    EXPECT_FALSE(folder.Error().empty()) << name;
    EXPECT_FALSE(folder.WriteScript("r", "text")) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir / "open"));
  EXPECT_TRUE(fs::is_empty(dir / "real"));
}

TEST(ScriptFolder, NewScriptsNeverGoThroughAPlantedLink) {
  ScratchFolder dir;
  ScriptFolder folder;
  ASSERT_TRUE(folder.Open(dir / "scripts"));
  WriteText(dir / "victim", "keep");
  // The first two names are taken by a planted link and an older file, so WriteScript moves on to
  // r-2, and neither the link's target nor the older file changes.
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "scripts/r.avs").c_str()), 0);
  WriteText(dir / "scripts/r-1.avs", "older");
  const auto script = folder.WriteScript("r", "new");
  ASSERT_TRUE(script);
  EXPECT_EQ(*script, dir / "scripts/r-2.avs");
  EXPECT_EQ(ReadText(dir / "victim"), "keep");
  EXPECT_EQ(ReadText(dir / "scripts/r-1.avs"), "older");
}

TEST(ScriptFolder, DeleteScriptsTouchesOnlyItsOwnScripts) {
  ScratchFolder dir;
  ScriptFolder folder;
  ASSERT_TRUE(folder.Open(dir / "scripts"));
  WriteText(dir / "scripts/r.avs", "");
  WriteText(dir / "scripts/R-1.avs", "");
  WriteText(dir / "scripts/notes.txt", "");
  WriteText(dir / "outside.avs", "keep");
  ASSERT_EQ(symlink((dir / "outside.avs").c_str(), (dir / "scripts/link.avs").c_str()), 0);
  // Only regular files ending in .avs go, matched regardless of case, so R-1.avs is deleted. The
  // symlink, the text file and the folder named .avs all stay.
  fs::create_directory(dir / "scripts/folder.avs");

  folder.DeleteScripts();
  EXPECT_FALSE(fs::exists(dir / "scripts/r.avs"));
  EXPECT_FALSE(fs::exists(dir / "scripts/R-1.avs"));
  EXPECT_TRUE(fs::exists(dir / "scripts/notes.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "scripts/link.avs"));
  EXPECT_EQ(ReadText(dir / "outside.avs"), "keep");
  EXPECT_TRUE(fs::is_directory(dir / "scripts/folder.avs"));
}

TEST(DeleteFilesByMask, MatchesTheMaskOnly) {
  ScratchFolder dir;
  for (const char* name : {"a.avs", "b.avs", "c.avsx", "d.txt"}) WriteText(dir / name, "");
  // The mask matches the whole name, so c.avsx, which only starts with .avs, is kept.
  DeleteFilesByMask(dir.Path().string(), "*.avs");  // no trailing slash
  EXPECT_FALSE(fs::exists(dir / "a.avs"));
  EXPECT_FALSE(fs::exists(dir / "b.avs"));
  EXPECT_TRUE(fs::exists(dir / "c.avsx"));
  EXPECT_TRUE(fs::exists(dir / "d.txt"));
  DeleteFilesByMask(dir / "missing", "*.avs");  // nothing to do, no error
}

}  // namespace
