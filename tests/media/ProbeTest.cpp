/*
 * Tests the media probe on fixture clips and on clips written per test. It checks stream counts,
 * first stream indexes, the format and video records, display size and aspect, tags, and the texts
 * of failed opens. A log callback installed in SetUp collects the probe's own error and
 * information lines, so each test can check exactly what was logged. After a failed open or Close
 * the probe must report nothing open: every count -1, reset records and one "file not loaded."
 * line per query.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/AVProbe.h"
#include "media/FormatTags.h"
#include "media/MediaLibraries.h"
#include "media/OpenErrorText.h"
#include "media/ScaleLibrary.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// Two seconds in microseconds, the length of the fixture clips.
constexpr int64_t kTwoSecondsUs = 2'000'000;
// Container and stream lengths of the two-second clips differ by a frame or an audio
// packet at most.
constexpr int64_t kLengthSlackUs = 60'000;

// The probe's own messages: errors and information without a context. The libraries
// log without one too, but only below the information level while probing these files.
struct LogLine {
  int level;
  std::string text;
  bool operator==(const LogLine&) const = default;
  // gtest calls PrintTo to show a mismatched line as its level and quoted text.
  friend void PrintTo(const LogLine& line, std::ostream* out) {
    *out << line.level << " \"" << line.text << "\"";
  }
};

// Any thread that logs may run the callback, so the list is only touched under logMutex.
std::mutex logMutex;
std::vector<LogLine> logLines;

// Keeps only lines without a context at the error or information level; vsnprintf cuts longer
// messages to 1023 characters.
void CaptureLog(void* context, int level, const char* format, va_list args) {
  if (context != nullptr || (level != AV_LOG_ERROR && level != AV_LOG_INFO)) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  std::lock_guard lock(logMutex);
  logLines.push_back({level, text});
}

std::vector<LogLine> TakeLog() {
  std::lock_guard lock(logMutex);
  // Returns the lines so far and leaves the list empty, so each check sees only what was logged
  // after the last take.
  return std::exchange(logLines, {});
}

TFormatInfo ResetFormatInfo() {
  TFormatInfo info;
  info.Reset();
  return info;
}

TVideoStreamInfo ResetVideoInfo() {
  TVideoStreamInfo info;
  info.Reset();
  return info;
}

// Reset fills the whole record, padding included, so equal records compare equal bytes.
template <class Record>
bool SameBytes(const Record& a, const Record& b) {
  // memcmp compares the padding too, so this holds only because Reset fills every byte.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A fresh folder of this test, removed with the object.
class TempFolder {
 public:
  // The process id and test name keep the folders of parallel runs and of different tests apart; a
  // leftover from a crashed run is removed first.
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("flarovex-probe-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    // Routes library logging to CaptureLog; the TakeLog call drops lines logged while loading or
    // by an earlier test.
    lavu.av_log_set_callback(CaptureLog);
    TakeLog();
  }
  // Restores the library's own callback so that later code does not log into this list.
  void TearDown() override { lavu.av_log_set_callback(lavu.av_log_default_callback); }

  static void ExpectNothingOpen(const TAVProbe& probe) {
    // FormatName stays empty unless a format was forced at open.
    EXPECT_EQ(probe.FormatName(), "");
    for (int32_t number :
         {probe.StreamCount(), probe.ProgramCount(), probe.AudioStreamCount(),
          probe.VideoStreamCount(), probe.SubtitleStreamCount(), probe.FirstAudioStream(),
          probe.FirstVideoStream(), probe.FirstSubtitleStream()}) {
      EXPECT_EQ(number, -1);
    }
    TFormatInfo format;
    probe.GetFormatInfo(format);
    EXPECT_TRUE(SameBytes(format, ResetFormatInfo()));
    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    EXPECT_TRUE(SameBytes(video, ResetVideoInfo()));
    // Each of the two queries above logs this line once, so exactly two lines are expected.
    const LogLine notLoaded{AV_LOG_INFO, "file not loaded.\n"};
    EXPECT_EQ(TakeLog(), (std::vector<LogLine>{notLoaded, notLoaded}));
  }
};

// One expected result per fixture: the stream totals, the count of each kind, the first video and
// audio index, the codec, the frame size, and the rate as numerator and denominator.
struct VideoFileCase {
  Fixture fixture;
  int32_t streams, videoStreams, audioStreams, firstVideo, firstAudio;
  const char* codec;
  int32_t width, height, rateNum, rateDen;
};

// TwoAudio shows how the counts add up: 3 streams, one video at index 0 and two audio from index
// 1.
const VideoFileCase kVideoFiles[] = {
    {Fixture::Avi, 2, 1, 1, 0, 1, "mpeg4", 320, 240, 25, 1},
    {Fixture::Mp4, 2, 1, 1, 0, 1, "h264", 640, 480, 30000, 1001},
    {Fixture::Film24, 2, 1, 1, 0, 1, "mpeg4", 352, 288, 24000, 1001},
    {Fixture::RealMedia, 2, 1, 1, 0, 1, "rv20", 320, 240, 25, 1},
    {Fixture::TwoAudio, 3, 1, 2, 0, 1, "mpeg4", 320, 240, 25, 1},
};

TEST_F(ProbeTest, ReportsCountsFrameSizeRateAndDurationOfVideoFiles) {
  for (const VideoFileCase& c : kVideoFiles) {
    const fs::path& path = FixturePath(c.fixture);
    SCOPED_TRACE(path.filename().string());
    TAVProbe probe;
    ASSERT_TRUE(probe.Open(path.string())) << probe.OpenError();
    // No format was forced, so the name stays empty even though the container is known.
    EXPECT_EQ(probe.FormatName(), "");
    EXPECT_EQ(probe.StreamCount(), c.streams);
    EXPECT_EQ(probe.ProgramCount(), 0);
    EXPECT_EQ(probe.VideoStreamCount(), c.videoStreams);
    EXPECT_EQ(probe.AudioStreamCount(), c.audioStreams);
    EXPECT_EQ(probe.SubtitleStreamCount(), 0);
    EXPECT_EQ(probe.FirstVideoStream(), c.firstVideo);
    EXPECT_EQ(probe.FirstAudioStream(), c.firstAudio);
    EXPECT_EQ(probe.FirstSubtitleStream(), -1);

    TFormatInfo format;
    probe.GetFormatInfo(format);
    EXPECT_NEAR(format.Duration, kTwoSecondsUs, kLengthSlackUs);
    EXPECT_EQ(format.StartTime, 0);
    EXPECT_GT(format.BitRate, 0);

    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    EXPECT_STREQ(video.CodecName, c.codec);
    EXPECT_EQ(video.Width, c.width);
    EXPECT_EQ(video.Height, c.height);
    EXPECT_EQ(video.FrameRateNum, c.rateNum);
    EXPECT_EQ(video.FrameRateDen, c.rateDen);
    EXPECT_NEAR(video.DurationUs, kTwoSecondsUs, kLengthSlackUs);
    // Duration is in the stream's own time base, so only its sign is checked; DurationUs carries
    // the comparable value.
    EXPECT_GT(video.Duration, 0);
    EXPECT_EQ(video.StartTimeUs, 0);
    EXPECT_EQ(video.PixelFormat, AV_PIX_FMT_YUV420P);

    TVideoStreamInfo byIndex;
    // Asking for the first video stream by index must give the same bytes as the default video
    // query.
    probe.GetVideoStreamInfo(c.firstVideo, byIndex);
    EXPECT_TRUE(SameBytes(video, byIndex));
    EXPECT_EQ(TakeLog(), std::vector<LogLine>{});
  }
}

TEST_F(ProbeTest, DisplayAspectFollowsTheSampleAspect) {
  // The MPEG-4 clips carry square pixels; the H.264 clip leaves its sample aspect unknown.
  const std::pair<Fixture, float> cases[] = {
      {Fixture::Avi, 320.0f / 240.0f}, {Fixture::Film24, 352.0f / 288.0f}, {Fixture::Mp4, 0.0f}};
  for (const auto& [fixture, aspect] : cases) {
    TAVProbe probe;
    ASSERT_TRUE(probe.Open(FixturePath(fixture).string())) << probe.OpenError();
    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    EXPECT_FLOAT_EQ(video.DisplayAspect, aspect) << FixturePath(fixture).filename();
  }
}

// A phone's portrait clip is stored lying on its side: the probe gives the size and the
// aspect it is shown at, and the turn.
TEST_F(ProbeTest, SizeAndAspectAreAsShown) {
  TempFolder folder;
  for (int degrees : {0, 90, 180, 270}) {
    ClipSpec spec{.fileName = "turned" + std::to_string(degrees) + ".mp4",
                  .videoCodec = "mpeg4",
                  .width = 320,
                  .height = 240,
                  .audioCodec = ""};
    spec.seconds = 0.2;
    spec.rotationDegrees = degrees;
    spec.sampleAspect = {4, 3};
    TAVProbe probe;
    ASSERT_TRUE(probe.Open(WriteClip(spec, folder.Path()).string())) << probe.OpenError();
    TVideoStreamInfo video;
    probe.GetVideoInfo(video);
    // A quarter or three-quarter turn swaps the shown width and height.
    const bool sideways = degrees % 180 != 0;
    EXPECT_EQ(video.Width, sideways ? 240 : 320) << degrees;
    EXPECT_EQ(video.Height, sideways ? 320 : 240) << degrees;
    // For 90°: 240 × 3/4 / 320 = 0.5625, the 4:3 sample aspect inverted because the pixels lie on
    // their side; for 0°: 320 × 4/3 / 240 ≈ 1.778.
    EXPECT_FLOAT_EQ(video.DisplayAspect, sideways ? 240.0f * 3 / 4 / 320 : 320.0f * 4 / 3 / 240)
        << degrees;
    EXPECT_EQ(video.Rotation, degrees);
    EXPECT_EQ(video.Mirrored, 0);
  }
}

TEST_F(ProbeTest, AudioOnlyFileHasNoVideoAndLeavesTheRecordReset) {
  for (Fixture fixture : {Fixture::Mp3, Fixture::Wav}) {
    SCOPED_TRACE(FixturePath(fixture).filename().string());
    TAVProbe probe;
    ASSERT_TRUE(probe.Open(FixturePath(fixture).string())) << probe.OpenError();
    EXPECT_EQ(probe.StreamCount(), 1);
    EXPECT_EQ(probe.AudioStreamCount(), 1);
    EXPECT_EQ(probe.FirstAudioStream(), 0);
    EXPECT_EQ(probe.VideoStreamCount(), 0);
    EXPECT_EQ(probe.FirstVideoStream(), -1);
    TVideoStreamInfo video;
    // Filling the record first makes the comparison fail unless the probe overwrites every byte.
    std::memset(&video, 0x5A, sizeof video);
    probe.GetVideoInfo(video);
    EXPECT_TRUE(SameBytes(video, ResetVideoInfo()));
    // Exactly one error line, and no "file not loaded." line, since a file is open.
    EXPECT_EQ(TakeLog(), (std::vector<LogLine>{{AV_LOG_ERROR, "no video stream.\n"}}));
  }
}

TEST_F(ProbeTest, BadStreamIndexLeavesTheRecordResetAndIsLogged) {
  const struct {
    Fixture fixture;
    int index;
    const char* message;
  } cases[] = {
      {Fixture::Avi, 2, "stream index #2 is invalid.\n"},  // equal to the stream count
      {Fixture::Avi, 1000, "stream index #1000 is invalid.\n"},
      {Fixture::Avi, 1, "stream #1 is not video stream.\n"},
      {Fixture::TwoAudio, 2, "stream #2 is not video stream.\n"},
      {Fixture::Mp3, 0, "stream #0 is not video stream.\n"},
      {Fixture::Mp3, 1, "stream index #1 is invalid.\n"},
  };
  // Each case opens a fresh probe, so each index gets its own single logged error: past the end,
  // or a stream that exists but is not video.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TAVProbe probe;
    ASSERT_TRUE(probe.Open(FixturePath(c.fixture).string())) << probe.OpenError();
    TVideoStreamInfo video;
    probe.GetVideoStreamInfo(c.index, video);
    EXPECT_TRUE(SameBytes(video, ResetVideoInfo()));
    EXPECT_EQ(TakeLog(), (std::vector<LogLine>{{AV_LOG_ERROR, c.message}}));
  }
}

TEST_F(ProbeTest, ContainerWithoutDurationReportsNoValue) {
  TAVProbe probe;
  ASSERT_TRUE(probe.Open(FixturePath(Fixture::NoDuration).string())) << probe.OpenError();
  TFormatInfo format;
  probe.GetFormatInfo(format);
  // Without a container duration the record keeps the library's no-value mark, and the video
  // record gives -1 for its microsecond length.
  EXPECT_EQ(format.Duration, AV_NOPTS_VALUE);
  TVideoStreamInfo video;
  probe.GetVideoInfo(video);
  EXPECT_EQ(video.Width, 320);
  EXPECT_EQ(video.Duration, AV_NOPTS_VALUE);
  EXPECT_EQ(video.DurationUs, -1);
}

TEST_F(ProbeTest, MissingFileFailsWithTheNoSuchFileText) {
  TempFolder folder;
  const std::string path = (folder.Path() / "absent.avi").string();
  TAVProbe probe;
  EXPECT_FALSE(probe.Open(path));
  // The error text is the path followed by the reason.
  EXPECT_EQ(probe.OpenError(), path + ": no such file or directory");
  ExpectNothingOpen(probe);
}

// Reading a FIFO would wait for a writer that may never come: it is refused at once.
TEST_F(ProbeTest, APipeIsNoMediaFile) {
  TempFolder folder;
  const std::string path = (folder.Path() / "pipe.avi").string();
  // The pipe has no writer, so reading it would block: a hang here means the file type was not
  // checked before opening.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  TAVProbe probe;
  EXPECT_FALSE(probe.Open(path));
  EXPECT_EQ(probe.OpenError(), path + ": not a regular file but a FIFO");
  ExpectNothingOpen(probe);
}

// An MP4 written with its index at the end and cut before it (a download that stopped):
// the file says it is incomplete, not that its format is unknown. A QuickTime file the
// same; one cut after its index still opens.
TEST_F(ProbeTest, AnMp4CutBeforeItsIndexIsIncomplete) {
  TempFolder folder;
  for (const char* name : {"cut.mp4", "cut.mov"}) {
    ClipSpec spec{.fileName = name, .audioCodec = "aac"};
    spec.seconds = 1;
    const fs::path path = WriteClip(spec, folder.Path());
    // The clip must have its index box last, or halving it would not remove the index and the test
    // would prove nothing.
    ASSERT_EQ(TopLevelBoxes(path.string()).back(), "moov") << "the index comes last";
    // Half the file keeps the header and media data but drops the trailing index.
    fs::resize_file(path, fs::file_size(path) / 2);
    TAVProbe probe;
    EXPECT_FALSE(probe.Open(path.string()));
    EXPECT_EQ(probe.OpenError(), path.string() +
                                     ": the file is incomplete: its index is missing (a download "
                                     "or copy that stopped early?)");
    ExpectNothingOpen(probe);
  }
}

TEST_F(ProbeTest, UnknownForcedFormatFailsBeforeTheFileIsTouched) {
  TempFolder folder;
  TAVProbe probe;
  // The format name is checked before the path, so the absent file is never reached.
  EXPECT_FALSE(probe.Open((folder.Path() / "absent.avi").string(), "nosuchformat"));
  EXPECT_EQ(probe.OpenError(), "Unknown input format: nosuchformat");
  ExpectNothingOpen(probe);
}

TEST_F(ProbeTest, StreamsWithoutCodecParametersFailToOpen) {
  TempFolder folder;
  const fs::path path = folder.Path() / "noise.bin";
  // Filler bytes with no stream the forced decoder can read; forcing a format skips detection, so
  // the open reaches the codec-parameter step.
  WriteText(path, std::string(4000, '\x01'));
  TAVProbe probe;
  EXPECT_FALSE(probe.Open(path.string(), "h264"));
  EXPECT_EQ(probe.OpenError(), path.string() + ": could not find codec parameters");
  ExpectNothingOpen(probe);
}

TEST_F(ProbeTest, ForcedFormatIsKeptUntilClose) {
  TAVProbe probe;
  // A forced name is reported back by FormatName until Close resets it.
  ASSERT_TRUE(probe.Open(FixturePath(Fixture::Avi).string(), "avi")) << probe.OpenError();
  EXPECT_EQ(probe.FormatName(), "avi");
  EXPECT_EQ(probe.VideoStreamCount(), 1);
  probe.Close();
  ExpectNothingOpen(probe);
}

TEST_F(ProbeTest, OpeningAnotherFileClosesTheFirst) {
  TempFolder folder;
  TAVProbe probe;
  ASSERT_TRUE(probe.Open(FixturePath(Fixture::Avi).string(), "avi")) << probe.OpenError();
  ASSERT_TRUE(probe.Open(FixturePath(Fixture::Mp3).string())) << probe.OpenError();
  EXPECT_EQ(probe.FormatName(), "");
  EXPECT_EQ(probe.StreamCount(), 1);
  EXPECT_EQ(probe.VideoStreamCount(), 0);

  // A failing open, even one that fails before reaching the file, leaves nothing open.
  for (const auto& [name, format] :
       {std::pair<std::string, std::string>{(folder.Path() / "absent.avi").string(), ""},
        {FixturePath(Fixture::Avi).string(), "nosuchformat"}}) {
    SCOPED_TRACE(name + " " + format);
    ASSERT_TRUE(probe.Open(FixturePath(Fixture::Avi).string(), "avi")) << probe.OpenError();
    EXPECT_FALSE(probe.Open(name, format));
    ExpectNothingOpen(probe);
  }
}

// Accepts connections on a loopback port, counting and closing them at once.
class ConnectionWatch {
 public:
  ConnectionWatch() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port zero in the address lets the system choose a free port, and getsockname below reads
    // back the one it chose.
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error(std::string("loopback listener: ") + std::strerror(errno));
    }
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set.
    thread_ = std::thread([this] { Accept(); });
  }
  ~ConnectionWatch() {
    // Stopping and joining before the close keeps the thread from polling a closed descriptor; the
    // poll timeout bounds the wait to about 20 ms.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  int Connections() const { return connections_; }

 private:
  void Accept() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      // The 20 ms timeout lets the loop see stop_ even when no connection arrives.
      if (::poll(&waiting, 1, 20) <= 0) continue;
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection >= 0) {
        ++connections_;
        ::close(connection);
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

TEST_F(ProbeTest, NamesAreLocalPathsNeverUrls) {
  ConnectionWatch watch;
  const std::string clip = FixturePath(Fixture::Avi).string();
  // These are network, concatenation, sub-range and explicit file-protocol names, and each must
  // fail as a missing file. The last one shows that even a prefix in front of an existing clip is
  // taken as part of a literal path.
  const std::string names[] = {
      "http://127.0.0.1:" + std::to_string(watch.Port()) + "/clip.avi",
      "tcp://127.0.0.1:" + std::to_string(watch.Port()),
      "concat:" + clip + "|" + clip,
      "subfile,,start,0,end,0,,:" + clip,
      "file:" + clip,
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TAVProbe probe;
    EXPECT_FALSE(probe.Open(name));
    EXPECT_EQ(probe.OpenError(), OpenErrorText(name, AVERROR(ENOENT)));
  }
  // No connection reached the listener, so the network names were never dialled.
  EXPECT_EQ(watch.Connections(), 0);
}

TEST_F(ProbeTest, FilesNamedInsideAnInputAreNotRead) {
  TempFolder folder;
  fs::copy_file(FixturePath(Fixture::Avi), folder.Path() / "clip.avi");
  // A playlist and a concat list that point at a real clip beside them; the open must fail instead
  // of following the name.
  const std::pair<const char*, const char*> lists[] = {
      {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nclip.avi\n#EXT-X-ENDLIST\n"},
      {"list.ffconcat", "ffconcat version 1.0\nfile clip.avi\n"},
  };
  for (const auto& [name, text] : lists) {
    SCOPED_TRACE(name);
    const fs::path path = folder.Path() / name;
    WriteText(path, text);
    TAVProbe probe;
    EXPECT_FALSE(probe.Open(path.string()));
    // Only the prefix is fixed: the path and ": ", whatever reason follows.
    EXPECT_EQ(probe.OpenError().rfind(path.string() + ": ", 0), 0u) << probe.OpenError();
    ExpectNothingOpen(probe);
  }
}

// An ID3 version 1 tag: the last 128 bytes of an MP3 file.
std::string Id3v1Tag(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& comment, int track, int genre) {
  // Layout: "TAG", then title, artist and album of 30 bytes each, year 4, comment 28, a zero byte,
  // track and genre, so 3+30+30+30+4+28+3 = 128 bytes; longer texts are cut and shorter ones
  // padded with zero bytes.
  std::string tag = "TAG";
  for (const auto& [text, size] :
       {std::pair{&title, 30}, {&artist, 30}, {&album, 30}, {&year, 4}, {&comment, 28}}) {
    tag += text->substr(0, size) + std::string(size - std::min<int>(size, text->size()), '\0');
  }
  // The zero byte before the track byte marks the ID3 version 1.1 layout, which holds a track
  // number.
  tag += '\0';
  tag += static_cast<char>(track);
  tag += static_cast<char>(genre);
  return tag;
}

TEST_F(ProbeTest, FormatInfoCarriesTheContainerTags) {
  TempFolder folder;
  const fs::path path = folder.Path() / "tagged.mp3";
  fs::copy_file(FixturePath(Fixture::Mp3), path);
  // Appending puts the tag in the file's last 128 bytes, where the reader looks for it.
  std::ofstream(path, std::ios::binary | std::ios::app)
      << Id3v1Tag("Probe Title", "Some Artist", "An Album", "2009", "A comment", 7, 17);

  TAVProbe probe;
  ASSERT_TRUE(probe.Open(path.string())) << probe.OpenError();
  TFormatInfo format;
  probe.GetFormatInfo(format);
  EXPECT_STREQ(format.Title, "Probe Title");
  EXPECT_STREQ(format.Author, "Some Artist");
  EXPECT_STREQ(format.Album, "An Album");
  EXPECT_STREQ(format.Comment, "A comment");
  // The genre is stored as the number 17; the probe reports the name the standard ID3 genre list
  // gives it.
  EXPECT_STREQ(format.Genre, "Rock");
  EXPECT_STREQ(format.Copyright, "");
  EXPECT_EQ(format.Year, 2009);
  EXPECT_EQ(format.Track, 7);
  // An ID3 version 1 tag carries no creation time, so Timestamp stays 0.
  EXPECT_EQ(format.Timestamp, 0);
}

struct TagCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> tags;
  void (*check)(const TFormatInfo&);
};

TEST_F(ProbeTest, TagsFillTheFixedFields) {
  std::string accents;  // two bytes a character, more than a text block holds
  // 300 two-byte characters make 600 bytes.
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  const TagCase cases[] = {
      {"no tags",
       {},
       [](const TFormatInfo& i) {
         EXPECT_STREQ(i.Title, "");
         EXPECT_STREQ(i.Genre, "");
         EXPECT_EQ(i.Year, 0);
         EXPECT_EQ(i.Track, 0);
         EXPECT_EQ(i.Timestamp, 0);
       }},
      {"artist before author",
       {{"author", "Old"}, {"artist", "New"}},
       [](const TFormatInfo& i) { EXPECT_STREQ(i.Author, "New"); }},
      {"author alone",
       {{"AUTHOR", "Old"}},
       [](const TFormatInfo& i) { EXPECT_STREQ(i.Author, "Old"); }},
      {"numbers lead dates and tracks",
       {{"date", "2009-05-01"}, {"track", "3/12"}},
       [](const TFormatInfo& i) {
         EXPECT_EQ(i.Year, 2009);
         EXPECT_EQ(i.Track, 3);
       }},
      {"year before date",
       {{"date", "1999"}, {"year", "2001"}},
       [](const TFormatInfo& i) { EXPECT_EQ(i.Year, 2001); }},
      {"no number",
       {{"date", "May 2009"}, {"track", "x"}},
       [](const TFormatInfo& i) {
         EXPECT_EQ(i.Year, 0);
         EXPECT_EQ(i.Track, 0);
       }},
      {"creation time",
       {{"creation_time", "2009-05-01T12:00:00.000000Z"}},
       [](const TFormatInfo& i) { EXPECT_EQ(i.Timestamp, 1'241'179'200'000'000); }},
      {"long ascii genre",
       {{"genre", std::string(40, 'g')}},
       [](const TFormatInfo& i) { EXPECT_EQ(std::string(i.Genre), std::string(31, 'g')); }},
      {"long title cut between characters",
       {{"title", accents}},
       [](const TFormatInfo& i) {
         const std::string title = i.Title;
         // 510 bytes are 255 whole characters, and every pair checked must be one full character,
         // so the cut never splits a character.
         EXPECT_EQ(title.size(), 510u);
         for (std::size_t at = 0; at < title.size(); at += 2) {
           ASSERT_EQ(title.substr(at, 2), "\xC3\xA9") << at;
         }
       }},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.name);
    AVDictionary* raw = nullptr;
    for (const auto& [key, value] : c.tags) {
      // av_dict_set returns a negative code on failure.
      ASSERT_GE(lavu.av_dict_set(&raw, key.c_str(), value.c_str(), 0), 0);
    }
    DictionaryPtr tags(raw);
    TFormatInfo info = ResetFormatInfo();
    // Fills the record straight from a dictionary, with no file opened.
    FillFormatTags(tags.get(), info);
    c.check(info);
  }
}

// Loads the required libraries one by one and checks what the probe says is missing.
class ProbeLibrariesTest : public ::testing::Test {
 protected:
  // Each test starts with nothing loaded; TearDown reloads the full set so that later tests in the
  // binary find the libraries ready.
  void SetUp() override { UnloadMediaLibraries(); }
  void TearDown() override {
    UnloadMediaLibraries();
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
  }
};

TEST_F(ProbeLibrariesTest, NamesTheFirstLibraryThatIsNotLoaded) {
  // This is the order the probe checks in. After each failed open the named module is loaded, so
  // the next open names the next module.
  const std::pair<LibraryModule& (*)(), const char*> steps[] = {
      {CodecLibrary, "LibAVCodec not loaded."},
      {FormatLibrary, "LibAVFormat not loaded."},
      {UtilLibrary, "LibAVUtil not loaded."},
      {ScaleLibrary, "LibSwScale not loaded."},
  };
  TAVProbe probe;
  for (const auto& [module, missing] : steps) {
    SCOPED_TRACE(missing);
    try {
      // With a library missing, Open must throw rather than return false.
      probe.Open(FixturePath(Fixture::Avi).string());
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), missing);
    }
    std::string error;
    ASSERT_TRUE(module().Load(error, true)) << error;
  }
  // With only these four modules loaded by the test, the check passes and the open succeeds.
  EXPECT_NO_THROW(TAVProbe::CheckLibraries());
  EXPECT_TRUE(probe.Open(FixturePath(Fixture::Avi).string())) << probe.OpenError();
}

}  // namespace
