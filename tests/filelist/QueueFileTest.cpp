/*
 * Checks a file list against its queue text: QueueText writes the list out, QueueEntries reads it
 * back, and SaveQueueFile and LoadQueueFile move that text to and from disk. The tests cover which
 * fields come back unchanged, which are dropped, how lines that do not parse are skipped, and that
 * a failed save leaves the saved list as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "filelist/QueueFile.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Fills the four info columns so that the round trip can compare them as well as the caption and
// the check box.
FileEntry Entry(std::string caption, bool checked = true) {
  FileEntry entry;
  entry.Caption = std::move(caption);
  entry.Checked = checked;
  entry.SubItems[static_cast<int>(Column::VideoSize)] = "640x480";
  entry.SubItems[static_cast<int>(Column::FrameRate)] = "29.97";
  entry.SubItems[static_cast<int>(Column::Duration)] = "00:01:05";
  entry.SubItems[static_cast<int>(Column::Output)] = "FLV";
  return entry;
}

// Names can hold anything but "/" and NUL; what a list shows must come back as it was.
TEST(QueueFile, EntriesComeBackAsTheyWere) {
  FileList list;
  list.Add(Entry("/videos/plain.avi"));
  // Tabs, line ends and literal backslash sequences in a caption must all be escaped on writing,
  // or they would be read back as field or line breaks.
  list.Add(Entry("/videos/tab\tand\nline\rend \\n back\\slash .avi ", false));
  list.Add(Entry("/videos/ümlaut und 日本.mp4"));
  list.Add(Entry("/videos/failed.avi"));
  list.Add(Entry("/videos/stopped.avi"));
  FileEntry unreadable;
  unreadable.Caption = "/videos/junk.avi";
  unreadable.ProbeError = "/videos/junk.avi: Invalid data found when processing input";
  unreadable.SubItems[static_cast<int>(Column::Progress)] = "Error";
  list.Add(unreadable);
  // Entry 1 gets no outcome, and entry 5 carries only its probe error, so both reach the text with
  // no outcome of their own.
  list.SetOutcome(0, EntryOutcome::Done, "", "/out/plain.flv");
  list.SetOutcome(3, EntryOutcome::Failed, "Unknown format\twith a tab", "/out/failed.flv");
  list.SetOutcome(4, EntryOutcome::Stopped, "", "/out/stopped.flv");
  // What a run under way shows is not kept: the entry is still to convert.
  list.SetText(2, Column::Progress, "45%");
  // Frames and Log are set here only to show that they come back empty; Progress for entry 2
  // likewise comes back blank rather than "45%".
  list.SetText(2, Column::Frames, "120");
  list.AppendLog(0, "a line of the engine");

  const std::vector<FileEntry> back = QueueEntries(QueueText(list));
  ASSERT_EQ(back.size(), 6u);
  for (int i = 0; i < list.Count(); ++i) {
    const FileEntry& before = list.At(i);
    const FileEntry& after = back[i];
    EXPECT_EQ(after.Caption, before.Caption) << i;
    EXPECT_EQ(after.Checked, before.Checked) << i;
    EXPECT_EQ(after.Outcome, before.Outcome) << i;
    EXPECT_EQ(after.Reason, before.Reason) << i;
    EXPECT_EQ(after.OutputPath, before.OutputPath) << i;
    EXPECT_EQ(after.ProbeError, before.ProbeError) << i;
    for (Column column : {Column::VideoSize, Column::FrameRate, Column::Duration, Column::Output})
      EXPECT_EQ(after.Text(column), before.Text(column)) << i;
    EXPECT_EQ(after.Text(Column::Frames), "") << i;
    EXPECT_EQ(after.Log, "") << i;
  }
  // Progress is rebuilt from what was kept: Done gives "Done", Failed gives "Fail", Stopped gives
  // "Abort", and the probe error keeps "Error".
  const char* progress[] = {"Done", "", "", "Fail", "Abort", "Error"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i].Text(Column::Progress), progress[i]) << i;
}

TEST(QueueFile, ATextOfAnotherKindOrADamagedLineGivesNoEntryForIt) {
  FileList list;
  list.Add(Entry("/a.avi"));
  list.Add(Entry("/b.avi"));
  const std::string good = QueueText(list);
  // The first line is the header; entryA is the whole first entry line, newline included, reused
  // to build the damaged texts.
  const std::string firstLine = good.substr(0, good.find('\n') + 1);
  const std::string entryA =
      good.substr(firstLine.size(), good.find('\n', firstLine.size()) + 1 - firstLine.size());
  const struct {
    std::string text;
    size_t entries;
  } cases[] = {
      {good, 2},
      {"", 0},
      {"flarovex-queue 2\n" + good.substr(firstLine.size()), 0},
      {firstLine, 0},
      {firstLine + entryA + "1\tdone\n", 1},                       // too few fields
      {firstLine + entryA + "1\t\t/c.avi\t\t\t\t\t\t\t\t\n", 1},   // too many
      {firstLine + entryA + "1\t\t/c\\x.avi\t\t\t\t\t\t\t\n", 1},  // an escape never written
      {firstLine + entryA + "1\t\t\t\t\t\t\t\t\t\n", 1},           // no file
  };
  // In each damaged case the good entryA survives and only the bad line is lost; a header of
  // another version loses every entry.
  for (const auto& c : cases) EXPECT_EQ(QueueEntries(c.text).size(), c.entries) << c.text;
}

// A line damaged by hand or by a disk costs that entry only; the entries after it stay.
TEST(QueueFile, ADamagedLineCostsThatEntryOnly) {
  FileList list;
  for (int i = 0; i < 12; ++i) list.Add(Entry("/videos/" + std::to_string(i) + ".avi"));
  std::string text = QueueText(list);
  const std::string damaged = "/videos/1.avi";
  // "\q" is not an escape the writer produces, so only this line fails to parse; after it the
  // indices shift by one.
  text.replace(text.find(damaged), damaged.size(), "/videos/1\\q.avi");
  const std::vector<FileEntry> back = QueueEntries(text);
  ASSERT_EQ(back.size(), 11u);
  EXPECT_EQ(back[0].Caption, "/videos/0.avi");
  for (size_t i = 1; i < back.size(); ++i)
    EXPECT_EQ(back[i].Caption, "/videos/" + std::to_string(i + 1) + ".avi");
}

TEST(QueueFile, SavedWholeOrNotAtAll) {
  ScratchFolder dir;
  // The folders do not exist yet, so loading gives an empty list and the first save must create
  // them.
  const std::string path = dir / "deep/er/queue";
  EXPECT_TRUE(LoadQueueFile(path).empty());
  FileList list;
  list.Add(Entry("/a.avi"));
  ASSERT_TRUE(SaveQueueFile(path, QueueText(list)));
  list.Add(Entry("/b.avi"));
  ASSERT_TRUE(SaveQueueFile(path, QueueText(list)));
  EXPECT_EQ(LoadQueueFile(path).size(), 2u);
  // A successful save must leave no ".new" file beside the queue.
  EXPECT_FALSE(fs::exists(path + ".new"));

  // A folder that cannot be written keeps the list it has.
  chmod((dir / "deep/er").c_str(), 0500);
  // A user such as root can still write after chmod 0500, and then the failing save cannot be
  // shown.
  if (access((dir / "deep/er").c_str(), W_OK) == 0)
    GTEST_SKIP() << "running as a user who writes anywhere";
  list.Add(Entry("/c.avi"));
  EXPECT_FALSE(SaveQueueFile(path, QueueText(list)));
  EXPECT_EQ(LoadQueueFile(path).size(), 2u);
}

}  // namespace
