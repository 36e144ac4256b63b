/*
 * Tests the adding of files to the list. It covers the frame-rate column text and the filling of
 * the list in order, with every entry checked and shown again as probes finish. It also covers a
 * callback that throws, and the refusal, with its reason, of anything but a regular file. The
 * Adding fixture loads the media libraries before each test and gives it a fresh list and scratch
 * folder.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/adding/FileAdding.h"
#include "base/Text.h"
#include "media/MediaLibraries.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Rates come out with at most two decimals and the given point character; a zero denominator gives
// a single blank.
TEST(FrameRateColumnText, TwoDecimalsAtMost) {
  const struct {
    int num, den;
    char point;
    const char* text;
  } cases[] = {
      {30000, 1001, '.', "29.97"}, {24000, 1001, '.', "23.98"},
      {25, 1, '.', "25"},          {30000, 1001, ',', "29,97"},
      {15, 2, '.', "7.5"},         {1, 3, '.', "0.33"},
      {25, 0, '.', " "},           {0, 0, '.', " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameRateColumnText(c.num, c.den, c.point), c.text) << c.num << "/" << c.den;
  }
}

class Adding : public ::testing::Test {
 protected:
  // Each test probes real files, so a failed load ends it at once.
  void SetUp() override { ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError(); }
  const FileEntry& Entry(int index) const { return list.At(index); }

  FileList list;
  ScratchFolder dir;
};

TEST_F(Adding, EveryChosenFileIsListedAndChecked) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  // The MP4 is given twice: a path chosen again is listed again, not merged.
  const std::vector<std::string> paths = {FixturePath(Fixture::Mp4).string(),
                                          FixturePath(Fixture::Film24).string(),
                                          junk,
                                          FixturePath(Fixture::Mp3).string(),
                                          FixturePath(Fixture::NoDuration).string(),
                                          FixturePath(Fixture::Mp4).string()};
  std::vector<int> shown;
  // An empty return means no path was refused.
  EXPECT_TRUE(
      AddFilesToList(list, paths, "FLV", '.', [&](int index) { shown.push_back(index); }).empty());

  ASSERT_EQ(list.Count(), 6);
  // Listed in order, then shown again as the probes finish.
  ASSERT_GT(shown.size(), 6u);
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 6),
            (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Later calls may carry a negative index, but at least one names an entry and none goes past the
  // last.
  EXPECT_TRUE(std::any_of(shown.begin() + 6, shown.end(), [](int index) { return index >= 0; }));
  for (size_t i = 6; i < shown.size(); ++i) EXPECT_LE(shown[i], 5);
  using Row = std::array<std::string, kColumnCount>;
  // The junk file shows only "Error", the MP3 a blank for size and rate, and the file without a
  // duration "Unknown"; "FLV" is the label passed in.
  const Row expected[] = {
      {"640x480", "29.97", "00:00:02", "FLV", "", "", ""},
      {"352x288", "23.98", "00:00:02", "FLV", "", "", ""},
      {"", "", "", "", "Error", "", ""},
      {" ", " ", "00:00:02", "FLV", "", "", ""},
      {"320x240", "25", "Unknown", "FLV", "", "", ""},
      {"640x480", "29.97", "00:00:02", "FLV", "", "", ""},  // listed again
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Entry(i).Caption, paths[i]);
    EXPECT_TRUE(Entry(i).Checked);
    EXPECT_EQ(Entry(i).SubItems, expected[i]) << paths[i];
  }
  EXPECT_EQ(Entry(2).ProbeError, junk + ": Unknown format");
}

TEST_F(Adding, AnErrorSkipsTheRestSilently) {
  const std::vector<std::string> paths(3, FixturePath(Fixture::Avi).string());
  AddFilesToList(list, paths, "FLV", '.', [&](int index) {
    if (index == 1) throw std::runtime_error("the window went away");
  });
  // The throw on the second entry stops the adding without escaping it: the third path is never
  // listed.
  ASSERT_EQ(list.Count(), 2);
  // What was listed is filled in all the same.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Entry(i).Text(Column::VideoSize), "320x240") << i;
}

// A FIFO, a device, a socket or a folder would hold up whatever reads it: left out, each
// with why; the regular files around them are listed.
TEST_F(Adding, OnlyRegularFilesAreAdded) {
  const std::string fifo = dir / "pipe.mp4";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = dir / "socket.mp4";
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strcpy needs the path and its terminating zero to fit in sun_path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // bind makes the socket file at the path the adding will be given.
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string avi = FixturePath(Fixture::Avi).string();
  const std::string linked = dir / "linked.avi";
  std::filesystem::create_symlink(avi, linked);
  const std::vector<std::string> refused = AddFilesToList(
      list, {fifo, avi, "/dev/null", socketPath, dir.Path().string(), linked}, "FLV", '.', nullptr);
  close(socketFd);
  // Only the four special paths are refused, in the order given, each naming its kind.
  EXPECT_EQ(refused,
            (std::vector<std::string>{fifo + ": not a regular file but a FIFO",
                                      "/dev/null: not a regular file but a device",
                                      socketPath + ": not a regular file but a socket",
                                      dir.Path().string() + ": not a regular file but a folder"}));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Entry(0).Caption, avi);
  EXPECT_EQ(Entry(1).Caption, linked) << "a link to a file is that file";
  EXPECT_EQ(Entry(1).Text(Column::VideoSize), "320x240");
}

}  // namespace
