/*
 * Runs the engine over fixture clips and generated clips, then reads the written files back
 * through the demuxing library to check containers, codecs, geometry, lengths, tags, limits,
 * stream maps and refusals. Many tests build a fresh TFFmpeg, call ResetEngine, turn its log off
 * and go through the fixture's Convert, which opens the input, applies options in order, opens the
 * output and runs it, turning the first failing stage into a prefixed message. Tests that check
 * the engine's own log lines instead raise its verbosity with the "v" option, collect lines
 * through onLog, and then set the library's own log level to quiet. The helpers VideoPackets,
 * WithTimeJump and WrittenTags work on files directly with the library: they list key flags and
 * packet times, write a Matroska copy with shifted stamps, and read tags back.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

#include "base/Text.h"
#include "base/Utf8Text.h"
#include "engine/files/OutputTags.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FirstPicture.h"
#include "tests/fixtures/DamagedClips.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// The fixture's Convert overloads share one failure format, so every expected message in the tests
// below depends on the prefixes chosen here.
class Transcode : public EngineTest {
 protected:
  // Runs one conversion; returns "" or the failure.
  std::string Convert(TFFmpeg& task, Fixture input,
                      const std::vector<std::pair<std::string, std::string>>& options,
                      const std::string& output) {
    // Each prefix names the stage that failed ("input:", "option NAME:", "output:" or "run:"), and
    // tests compare whole strings, so a changed prefix changes every expected failure.
    if (!task.OpenInput(FixturePath(input))) return "input: " + task.LastError();
    for (const auto& [name, value] : options) {
      // A bad option value may throw; the exception is caught here, and the remaining options and
      // the run are skipped.
      try {
        task.HandleOption(name, value);
      } catch (const std::exception& e) {
        return "option " + name + ": " + e.what();
      }
    }
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    // The checks below read the task's state straight after Start(false) returns, without waiting
    // on a worker.
    task.Start(false);
    // An exception recorded during the run wins over the unfinished state, so a failed run reports
    // its reason rather than "not finished".
    if (task.ExceptionRaised()) return "run: " + task.ExceptionMessage();
    // This covers a run that stopped early without recording an exception.
    if (!task.Finished()) return "not finished";
    return "";
  }
  // The same with a fresh engine object whose log is off.
  std::string Convert(Fixture input,
                      const std::vector<std::pair<std::string, std::string>>& options,
                      const std::string& output) {
    // A local object, so no state carries over from an earlier conversion in the same test.
    TFFmpeg task;
    task.ResetEngine();
    // -1 turns the engine's log off, which keeps the loops over many cases quiet.
    task.SetLogLevel(-1);
    return Convert(task, input, options, output);
  }
  // The first pass of two over the AVI fixture at 200 kbit/s, statistics under `prefix`.
  std::string FirstPass(const std::string& prefix, const std::string& output) {
    // Audio is dropped so the statistics cover the video stream only; a second pass must use the
    // same prefix to find its file.
    return Convert(Fixture::Avi,
                   {{"an", ""}, {"pass", "1"}, {"passlogfile", prefix}, {"vb", "200000"}}, output);
  }
};

// One expected output per row of Cases(); the codec ids and container name are compared exactly,
// the lengths against the source's.
struct Case {
  const char* output;
  Fixture input;
  std::vector<std::pair<std::string, std::string>> options;
  const char* container;
  // Width, height and rate are read only for rows that expect video.
  AVCodecID video;  // AV_CODEC_ID_NONE: no video expected
  AVCodecID audio;
  int width, height;
  // Left empty in audio-only rows, where it is never read.
  AVRational rate;
  int sampleRate, channels;
};

// Every container and codec pair that the output profiles use.
const std::vector<Case>& Cases() {
  using O = std::vector<std::pair<std::string, std::string>>;
  // A function-local static, built on the first call and shared by every later call.
  static const std::vector<Case> cases = {
      {"a.flv",
       Fixture::Avi,
       O{{"vcodec", "flv"},
         {"acodec", "libmp3lame"},
         {"r", "15"},
         {"ar", "22050"},
         {"ab", "64000"},
         {"vb", "368000"}},
       "flv",
       AV_CODEC_ID_FLV1,
       AV_CODEC_ID_MP3,
       320,
       240,
       {15, 1},
       22050,
       2},
      {"a.swf",
       Fixture::Mp4,
       O{{"vcodec", "flv"}, {"acodec", "libmp3lame"}, {"s", "320x240"}, {"ar", "44100"}},
       "swf",
       AV_CODEC_ID_FLV1,
       AV_CODEC_ID_MP3,
       320,
       240,
       {30000, 1001},
       44100,
       2},
      {"a.3gp",
       Fixture::Avi,
       O{{"vcodec", "mpeg4"},
         {"acodec", "libamr_nb"},
         {"s", "176x144"},
         {"r", "15"},
         {"ar", "8000"},
         {"ac", "1"},
         {"ab", "12200"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_AMR_NB,
       176,
       144,
       {15, 1},
       8000,
       1},
      {"a.3g2",
       Fixture::Mp4,
       O{{"vcodec", "mpeg4"},
         {"acodec", "amr_nb"},
         {"s", "176x144"},
         {"r", "15"},
         {"ar", "8000"},
         {"ac", "1"},
         {"ab", "7950"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_AMR_NB,
       176,
       144,
       {15, 1},
       8000,
       1},
      {"pcm.avi",
       Fixture::Avi,
       O{{"vcodec", "mpeg4"}, {"acodec", "pcm_s16le"}},
       "avi",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_PCM_S16LE,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"mp3.avi",
       Fixture::Film24,
       O{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}, {"ar", "44100"}},
       "avi",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_MP3,
       352,
       288,
       {24000, 1001},
       44100,
       2},
      {"divx.avi",
       Fixture::Avi,
       O{{"vcodec", "mpeg4"}, {"vtag", "DIVX"}, {"acodec", "libmp3lame"}},
       "avi",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_MP3,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"xvid.avi",
       Fixture::Avi,
       O{{"vcodec", "libxvid"}, {"acodec", "libmp3lame"}},
       "avi",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_MP3,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"a.mov",
       Fixture::Avi,
       O{{"vcodec", "mpeg4"}, {"acodec", "libfaac"}, {"s", "640x480"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_AAC,
       640,
       480,
       {25, 1},
       44100,
       2},
      {"a.mp4",
       Fixture::Avi,
       O{{"vcodec", "libx264"}, {"acodec", "mpeg4aac"}, {"vb", "1200000"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_H264,
       AV_CODEC_ID_AAC,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"b.mp4",
       Fixture::Mp4,
       O{{"vcodec", "mpeg4"}, {"acodec", "aac"}, {"ar", "48000"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_AAC,
       640,
       480,
       {30000, 1001},
       48000,
       2},
      {"a.mpg",
       Fixture::Avi,
       O{{"vcodec", "mpeg1video"}, {"acodec", "mp2"}},
       "mpeg",
       AV_CODEC_ID_MPEG1VIDEO,
       AV_CODEC_ID_MP2,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"b.mpg",
       Fixture::Mp4,
       O{{"vcodec", "mpeg2video"}, {"acodec", "mp2"}, {"vb", "2000000"}, {"ar", "48000"}},
       "mpeg",
       AV_CODEC_ID_MPEG2VIDEO,
       AV_CODEC_ID_MP2,
       640,
       480,
       {30000, 1001},
       48000,
       2},
      {"a.vob",
       Fixture::Avi,
       O{{"vcodec", "mpeg2video"}, {"acodec", "ac3"}, {"ar", "48000"}},
       "mpeg",
       AV_CODEC_ID_MPEG2VIDEO,
       AV_CODEC_ID_AC3,
       320,
       240,
       {25, 1},
       48000,
       2},
      {"a.rm",
       Fixture::Avi,
       O{{"vcodec", "rv10"}, {"acodec", "ac3"}},
       "rm",
       AV_CODEC_ID_RV10,
       AV_CODEC_ID_AC3,
       320,
       240,
       {25, 1},
       44100,
       2},
      {"a.wmv",
       Fixture::Avi,
       O{{"vcodec", "wmv2"}, {"acodec", "wmav2"}},
       "asf",
       AV_CODEC_ID_WMV2,
       AV_CODEC_ID_WMAV2,
       320,
       240,
       {25, 1},
       44100,
       2},
      // Audio outputs, from a video input as the application hands them over.
      {"a.aac",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "libfaac"}},
       "aac",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_AAC,
       0,
       0,
       {},
       44100,
       2},
      {"a.au",
       Fixture::Avi,
       O{{"vn", ""}},
       "au",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_PCM_S16BE,
       0,
       0,
       {},
       44100,
       2},
      {"a.m4a",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "mpeg4aac"}},
       "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_AAC,
       0,
       0,
       {},
       44100,
       2},
      {"a.mp3",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "libmp3lame"}},
       "mp3",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_MP3,
       0,
       0,
       {},
       44100,
       2},
      {"a.ogg",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "vorbis"}},
       "ogg",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_VORBIS,
       0,
       0,
       {},
       44100,
       2},
      {"a.ra",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "ac3"}},
       "rm",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_AC3,
       0,
       0,
       {},
       44100,
       2},
      {"a.wav",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "pcm_s16le"}, {"ac", "1"}},
       "wav",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_PCM_S16LE,
       0,
       0,
       {},
       44100,
       1},
      {"a.wma",
       Fixture::Avi,
       O{{"vn", ""}, {"acodec", "wmav2"}},
       "asf",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_WMAV2,
       0,
       0,
       {},
       44100,
       2},
      {"a.mp2",
       Fixture::Wav,
       O{{"acodec", "mp2"}, {"ar", "22050"}},
       "mp3",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_MP2,
       0,
       0,
       {},
       22050,
       1},
      {"a.amr",
       Fixture::Mp3,
       O{{"acodec", "libamr_nb"}, {"ar", "8000"}, {"ac", "1"}, {"ab", "12200"}},
       "amr",
       AV_CODEC_ID_NONE,
       AV_CODEC_ID_AMR_NB,
       0,
       0,
       {},
       8000,
       1},
  };
  return cases;
}

// Each case converts with its own fresh engine and then reads both the source fixture and the
// output, so the lengths are compared to the source rather than to fixed numbers.
TEST_F(Transcode, EveryProfileContainerAndCodec) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.output);
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    const std::string out = Out(c.output);
    ASSERT_EQ(Convert(task, c.input, c.options, out), "");
    const MediaFacts source = ReadMediaFacts(FixturePath(c.input));
    const MediaFacts facts = ReadMediaFacts(out);
    EXPECT_EQ(facts.container, c.container);
    EXPECT_EQ(facts.video, c.video);
    EXPECT_EQ(facts.audio, c.audio);
    if (c.video != AV_CODEC_ID_NONE) {
      EXPECT_EQ(facts.width, c.width);
      EXPECT_EQ(facts.height, c.height);
      // The 0.01 tolerance lets a stored 30000/1001 (about 29.97) match its exact ratio despite
      // container rounding.
      EXPECT_NEAR(av_q2d(facts.frameRate), av_q2d(c.rate), 0.01);
      // As long as the source, within one frame (and a millisecond of container
      // rounding); a lower frame rate may run up to the sync's 1.1 frames further.
      const double frame = 1.0 / av_q2d(c.rate);
      // A rate counts as slower only when it is more than 0.01 below the source's, so two equal
      // rates stored slightly differently do not get the wider tolerance.
      const bool slower = av_q2d(c.rate) < av_q2d(source.frameRate) - 0.01;
      // For example, a.flv at 15 fps from the 25 fps AVI is slower: a frame is 0.0667 s and the
      // tolerance is 2.1 × 0.0667 + 0.0011 ≈ 0.141 s; pcm.avi at 25 fps from 25 fps gets 0.04 +
      // 0.0011 = 0.0411 s.
      EXPECT_NEAR(facts.videoSeconds, source.videoSeconds, (slower ? 2.1 : 1.0) * frame + 0.0011);
    }
    EXPECT_EQ(facts.sampleRate, c.sampleRate);
    EXPECT_EQ(facts.channels, c.channels);
    // As long as the source's audio, within one audio packet of the output (an encoder
    // frame of at most 2048 samples) and of the source.
    const double sourceAudio = source.audioSeconds > 0 ? source.audioSeconds : source.videoSeconds;
    // A source with no audio length (0) is compared by its video length instead. The tolerance at
    // 8000 Hz is 2 × 2048 / 8000 + 0.0011 ≈ 0.513 s, and at 44100 Hz about 0.094 s.
    EXPECT_NEAR(facts.audioSeconds, sourceAudio, 2 * 2048.0 / c.sampleRate + 0.0011);
  }
}

// ---- Stream maps and the set-up's refusals ----

TEST_F(Transcode, StreamMapsChooseSourcesAndAreChecked) {
  using O = std::vector<std::pair<std::string, std::string>>;
  // Each row pairs options over the TwoAudio fixture with the exact failure, or "" for a run that
  // must succeed; the mismatch row sends an audio stream (#0.1) to the first output stream, which
  // is video.
  const struct {
    O options;
    std::string error;
  } cases[] = {
      {O{{"map", "0.0"}}, "run: Number of stream maps must match number of output streams"},
      {O{{"map", "0.0"}, {"map", "0.3"}}, "run: Could not find input stream #0.3"},
      {O{{"map", "0.0"}, {"map", "1.1"}}, "run: Could not find input stream #1.1"},
      {O{{"map", "0.0"}, {"map", "0.1:0.7"}}, "run: Could not find sync stream #0.7"},
      {O{{"map", "0.1"}, {"map", "0.2"}}, "run: Codec type mismatch for mapping #0.1 -> #0.0"},
      {O{{"map", "0.0"}, {"map", "0.2"}}, ""},  // the second audio stream
      {O{{"acodec", "copy"}, {"vol", "512"}},
       "run: -acodec copy and -vol are incompatible (frames are not decoded)"},
      {O{{"map_meta_data", "1:0"}}, "run: Invalid output file index 1 map_meta_data(1,0)"},
      {O{{"map_meta_data", "0:2"}}, "run: Invalid input file index 2 map_meta_data(0,2)"},
  };
  // The counter gives each case its own output file, so the existence check sees only what that
  // case wrote.
  int n = 0;
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    const std::string out = Out("map" + std::to_string(n++) + ".avi");
    EXPECT_EQ(Convert(task, Fixture::TwoAudio, c.options, out), c.error) << out;
    // A refused run leaves no empty output behind.
    if (!c.error.empty()) {
      // Only refused rows are checked here; a successful row is allowed to leave its file.
      EXPECT_FALSE(fs::exists(out)) << out;
    }
  }
}

// Both outputs are opened on one engine before a single Start, so the one video stream is encoded
// twice, each output with its format's default codec.
TEST_F(Transcode, TwoOutputsShareTheOnlyVideoStream) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  engine.SetLogLevel(-1);
  ASSERT_TRUE(engine.OpenOutput(Out("one.avi")));
  ASSERT_TRUE(engine.OpenOutput(Out("two.flv")));
  engine.Start(false);
  ASSERT_FALSE(engine.ExceptionRaised()) << engine.ExceptionMessage();
  EXPECT_EQ(ReadMediaFacts(Out("one.avi")).video, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(ReadMediaFacts(Out("two.flv")).video, AV_CODEC_ID_FLV1);
  // At least 49 pictures, one fewer than the 50 the AVI fixture gives in the two-pass test.
  EXPECT_GE(ReadMediaFacts(Out("two.flv")).videoFrames, 49);
}

// ---- Limits, copy, timing ----

TEST_F(Transcode, LimitsEndTheLoopWithTrailersWritten) {
  using O = std::vector<std::pair<std::string, std::string>>;
  // A -1 in frames or seconds skips that check for the row.
  const struct {
    O options;
    int frames;      // expected video frames, or -1
    double seconds;  // expected video length, or -1
  } cases[] = {
      {O{{"vframes", "10"}}, 10, -1},
      {O{{"t", "1"}}, -1, 1.0},
      {O{{"t", "0.5"}, {"vframes", "100"}}, -1, 0.5},
      {O{{"t", "0.5"}, {"an", ""}}, -1, 0.5},
  };
  int n = 0;
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    const std::string out = Out("limit" + std::to_string(n++) + ".avi");
    ASSERT_EQ(Convert(task, Fixture::Avi, c.options, out), "");
    const MediaFacts facts = ReadMediaFacts(out);
    if (c.frames >= 0) {
      EXPECT_EQ(facts.videoFrames, c.frames) << out;
    }
    // The loop ends once the smaller output position reaches the limit; the other
    // stream may be a few packets ahead by then.
    if (c.seconds >= 0) {
      // Without audio only the video length counts; otherwise the shorter stream is the one the
      // limit stopped.
      const double shorter = facts.audio == AV_CODEC_ID_NONE
                                 ? facts.videoSeconds
                                 : std::min(facts.videoSeconds, facts.audioSeconds);
      // The window runs from 0.04 below the limit to 0.1 above it: for t=0.5 a shorter stream of
      // 0.46 to 0.6 s passes.
      EXPECT_GE(shorter, c.seconds - 0.04) << out;
      EXPECT_LE(shorter, c.seconds + 0.1) << out;
    }
  }
}

// The video packets of a file: whether each is a key frame, and its time in seconds.
std::vector<std::pair<bool, double>> VideoPackets(const std::string& path) {
  // An empty vector also means the file could not be opened; callers assert on the size.
  std::vector<std::pair<bool, double>> packets;
  AVFormatContext* context = nullptr;
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return packets;
  // The owner closes the context on every return from here on.
  InputContextPtr owner(context);
  PacketPtr packet(lavc.av_packet_alloc());
  while (lavf.av_read_frame(context, packet.get()) >= 0) {
    const AVStream* stream = context->streams[packet->stream_index];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      // The key flag becomes a bool, and pts × time base gives seconds: pts 12 in a 1/25 base is
      // 0.48 s.
      packets.emplace_back(packet->flags & AV_PKT_FLAG_KEY,
                           packet->pts * av_q2d(stream->time_base));
    }
    // The one packet is reused for every read, so it is unreferenced each time round.
    lavc.av_packet_unref(packet.get());
  }
  return packets;
}

TEST_F(Transcode, CopyStartsAtAKeyFrame) {
  // Both streams are copied from 0.5 s, without decoding, so the cut can only fall on a key frame.
  ASSERT_EQ(Convert(engine, Fixture::Avi, {{"vcodec", "copy"}, {"acodec", "copy"}, {"ss", "0.5"}},
                    Out("copy.avi")),
            "");
  // From half a second on, the copy starts at the first key frame at or after it.
  const auto source = VideoPackets(FixturePath(Fixture::Avi));
  size_t firstKey = 0;
  // Finds the index of the first packet that is both a key frame and at or after 0.5 s.
  while (firstKey < source.size() && !(source[firstKey].first && source[firstKey].second >= 0.5))
    ++firstKey;
  // A nonzero index shows the start point removes packets, and an index below the size shows such
  // a key frame exists at all.
  ASSERT_GT(firstKey, 0u);
  ASSERT_LT(firstKey, source.size());
  const auto copied = VideoPackets(Out("copy.avi"));
  ASSERT_FALSE(copied.empty());
  EXPECT_TRUE(copied.front().first);
  // Every source packet from that key frame on is copied, and none before it.
  EXPECT_EQ(copied.size(), source.size() - firstKey);
}

// The last progress line, which carries the duplicate and drop counts at verbosity 2.
std::string LastProgressLine(const std::vector<std::string>& logs) {
  // Scans from the newest line, so the final report is the one returned.
  for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
    if (it->find("frame=") != std::string::npos) return *it;
  }
  return "";
}

int CountLines(const std::vector<std::string>& logs, const std::string& text) {
  // Counts lines equal to the text as a whole, not lines that contain it.
  return static_cast<int>(std::count(logs.begin(), logs.end(), text));
}

TEST_F(Transcode, FrameSyncDuplicatesAndDrops) {
  const fs::path folder = folder_;
  // Both clips are one second long, video only, at 5 and 50 pictures a second, converted to 25 fps
  // below.
  ClipSpec slow;  // a picture every 0.2 s
  slow.fileName = "slow.mkv";
  slow.frameRate = {5, 1};
  slow.seconds = 1;
  slow.audioCodec = "";
  const std::string slowPath = WriteClip(slow, folder).string();
  ClipSpec fast = slow;  // a picture every 0.02 s
  fast.fileName = "fast.mkv";
  fast.frameRate = {50, 1};
  const std::string fastPath = WriteClip(fast, folder).string();

  // A picture every 0.2 s at 25 fps: the first gap asks vdelta 4 (three copies more),
  // every later one 5; a picture every 0.02 s drops about every other one.
  const struct {
    std::string input;
    int dups, drops, frames;
    std::vector<std::pair<std::string, int>> lines;
  } cases[] = {
      {slowPath, 19, 0, 20, {{"*** 3 dup!", 1}, {"*** 4 dup!", 3}}},
      {fastPath, 0, 24, 26, {{"*** drop!", 24}}},
  };
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    std::vector<std::string> lines;
    task.onLog = [&](TCustomFFmpeg&, int, const std::string& t) { lines.push_back(t); };
    ASSERT_TRUE(task.OpenInput(c.input));
    task.HandleOption("v", "3");
    // Set after "v" is raised, so the engine's own lines still reach onLog while the library's log
    // stays quiet.
    lavu.av_log_set_level(AV_LOG_QUIET);
    task.HandleOption("vsync", "1");
    task.HandleOption("r", "25");
    ASSERT_TRUE(task.OpenOutput(Out("sync.avi")));
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
    // The final progress line must carry exactly "dup=N drop=N" with the row's counts.
    EXPECT_NE(LastProgressLine(lines).find(Format("dup=%d drop=%d", c.dups, c.drops)),
              std::string::npos)
        << c.input << ": " << LastProgressLine(lines);
    EXPECT_EQ(ReadMediaFacts(Out("sync.avi")).videoFrames, c.frames) << c.input;
    for (const auto& [line, count] : c.lines) EXPECT_EQ(CountLines(lines, line), count) << line;
  }
}

TEST_F(Transcode, AudioSyncFillsAGapWithSilenceInCappedSteps) {
  // The audio starts a second late: with "async" the gap becomes silence; without, a
  // container that keeps the sound's start offset keeps the gap as the stamps have it.
  for (const char* async : {"0", "1"}) {
    TFFmpeg task;
    task.ResetEngine();
    std::vector<std::string> lines;
    task.onLog = [&](TCustomFFmpeg&, int, const std::string& t) { lines.push_back(t); };
    // Given before OpenInput so the offset applies to this input.
    task.HandleOption("itsoffset", "1");
    ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::Mp3)));  // 44100 Hz stereo
    task.HandleOption("v", "3");
    lavu.av_log_set_level(AV_LOG_QUIET);
    task.HandleOption("async", async);
    task.HandleOption("ar", "44100");
    task.HandleOption("ac", "2");
    // Without async the output is Matroska audio (.mka), which keeps the sound's start offset;
    // with it, WAV.
    const std::string out =
        Out(std::string("async") + async + (std::string(async) == "0" ? ".mka" : ".wav"));
    ASSERT_TRUE(task.OpenOutput(out));
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
    const MediaFacts facts = ReadMediaFacts(out);
    std::vector<std::string> silence;
    for (const auto& l : lines) {
      if (l.find("audio samples of silence") != std::string::npos) silence.push_back(l);
    }
    if (std::string(async) == "0") {
      EXPECT_TRUE(silence.empty());
      // Only the source's own sound is counted here, with no silence added for the offset.
      EXPECT_NEAR(facts.audioSeconds, 2.0, 0.05);
    } else {
      // 44100 stereo samples are 176400 bytes: more than one call may add.
      ASSERT_GE(silence.size(), 2u);
      int first = 0;
      // The first silence line is parsed for its sample count; a failed parse stops this case.
      ASSERT_EQ(std::sscanf(silence[0].c_str(), "adding %d audio samples", &first), 1);
      EXPECT_NEAR(first, 44100, 1152);  // the second, less the source's encoder delay
      // One second of silence plus the two seconds of source sound gives 3.0 s.
      EXPECT_NEAR(facts.audioSeconds, 3.0, 0.05);
    }
  }
}

// A copy of `source`'s video whose time stamps jump `jumpS` seconds ahead from packet
// `at` on.
std::string WithTimeJump(const std::string& source, const std::string& target, int at,
                         double jumpS) {
  AVFormatContext* in = nullptr;
  // An empty string means failure; the caller asserts on it.
  if (lavf.avformat_open_input(&in, source.c_str(), nullptr, nullptr) < 0) return "";
  InputContextPtr inOwner(in);
  // Reads the stream info so the codec parameters copied below are filled in.
  lavf.avformat_find_stream_info(in, nullptr);
  FormatContextPtr outOwner(lavf.avformat_alloc_context());
  AVFormatContext* out = outOwner.get();
  out->oformat = lavf.av_guess_format("matroska", nullptr, nullptr);
  out->url = lavu.av_strdup(target.c_str());
  int video = -1;
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    if (in->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    video = static_cast<int>(i);
    AVStream* stream = lavf.avformat_new_stream(out, nullptr);
    lavc.avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar);
    // Cleared so the Matroska muxer chooses its own tag instead of the source container's.
    stream->codecpar->codec_tag = 0;
    // A millisecond base, so a jump of jumpS seconds is jumpS × 1000 ticks: 20.0 s adds 20000.
    stream->time_base = {1, 1000};
  }
  if (lavf.avio_open2(&out->pb, target.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0) return "";
  if (lavf.avformat_write_header(out, nullptr) < 0) return "";
  PacketPtr packet(lavc.av_packet_alloc());
  // The base of the last video stream found in the loop above.
  const AVRational inBase = in->streams[video]->time_base;
  int n = 0;
  while (lavf.av_read_frame(in, packet.get()) >= 0) {
    if (packet->stream_index == video) {
      // Rescaled before shifting, so the shift below is in milliseconds.
      lavc.av_packet_rescale_ts(packet.get(), inBase, out->streams[0]->time_base);
      // n counts video packets only; with at = 25, packets 0 to 24 keep their stamps and every
      // later one is shifted.
      if (n++ >= at) {
        packet->pts += static_cast<int64_t>(jumpS * 1000);
        packet->dts += static_cast<int64_t>(jumpS * 1000);
      }
      // The copy holds only the one video stream, at index 0.
      packet->stream_index = 0;
      lavf.av_interleaved_write_frame(out, packet.get());
    }
    lavc.av_packet_unref(packet.get());
  }
  // The trailer is written before the file is closed.
  lavf.av_write_trailer(out);
  lavf.avio_closep(&out->pb);
  return target;
}

TEST_F(Transcode, DiscontinuityMovesTheFileOffset) {
  ClipSpec clip;
  clip.fileName = "steady.mkv";
  clip.audioCodec = "";
  const std::string jumping =
      WithTimeJump(WriteClip(clip, folder_).string(), Out("jumping.mkv"), 25, 20.0);
  // A failed write returns "", which stops the test before any conversion.
  ASSERT_FALSE(jumping.empty());
  // The header gives the content's length: the jump leads past it, no still stretch.
  DeclareMatroskaLength(jumping, 2.0);
  // The same jumping file is converted twice, once shifting its time line and once keeping its
  // stamps.
  for (const bool copyts : {false, true}) {
    TFFmpeg task;
    task.ResetEngine();
    std::vector<std::string> lines;
    task.onLog = [&](TCustomFFmpeg&, int, const std::string& t) { lines.push_back(t); };
    ASSERT_TRUE(task.OpenInput(jumping));
    task.HandleOption("v", "3");
    lavu.av_log_set_level(AV_LOG_QUIET);
    // Keeps the input stamps, so the engine neither logs the discontinuity nor moves the offset.
    if (copyts) task.HandleOption("copyts", "");
    const std::string out = Out(copyts ? "copyts.avi" : "shifted.avi");
    ASSERT_TRUE(task.OpenOutput(out));
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
    // The jump is 20 s ahead of the predicted 1.0 s: the offset takes 20 s off.
    EXPECT_EQ(CountLines(lines, "timestamp discontinuity 20000000, new offset= -20000000"),
              copyts ? 0 : 1);
    const double length = ReadMediaFacts(out).videoSeconds;
    // With copyts the length is 1.5 × 2.0 + 1.0 = 4.0 s within 0.1; without it the jump is removed
    // and the 2.0 s content stays within 0.05.
    if (copyts) {
      // The jump is kept, but filled only as far as an output may outlast its input.
      EXPECT_NEAR(length, 1.5 * 2.0 + 1.0, 0.1);
    } else {
      EXPECT_NEAR(length, 2.0, 0.05);
    }
  }
}

// ---- Stop, two passes, progress ----

TEST_F(Transcode, StopDuringTheRunStillWritesAPlayableFile) {
  ClipSpec longer;
  longer.fileName = "long.avi";
  longer.seconds = 20;
  // A 20 s clip, so the run is still busy when the stop is requested.
  const std::string input = WriteClip(longer, folder_).string();
  std::atomic<int> reports{0};
  // A zero interval, so reports are not spaced out in time and the callback sees early frames.
  engine.progressIntervalUs = 0;
  engine.onProgress = [&](TCustomFFmpeg& e, int frame, int, int, float, float, int64_t, int) {
    // The post-increment is zero only on the first report at frame 25 or later, so the stop is
    // requested once.
    if (frame >= 25 && reports++ == 0) e.StopRequest();
  };
  bool finished = true, exception = true;
  engine.onTerminate = [&](TCustomFFmpeg& e) {
    finished = e.Finished();
    exception = e.ExceptionRaised();
  };
  ASSERT_TRUE(engine.OpenInput(input));
  engine.SetLogLevel(-1);
  ASSERT_TRUE(engine.OpenOutput(Out("stopped.avi")));
  std::atomic<bool> ended{false};
  // This replaces the handler assigned above; besides the two results it sets the flag polled
  // below.
  engine.onTerminate = [&](TCustomFFmpeg& e) {
    finished = e.Finished();
    exception = e.ExceptionRaised();
    ended = true;
  };
  // Start(true) returns the worker, which is then started by ResumeWorker.
  ASSERT_NE(engine.Start(true), nullptr);
  engine.ResumeWorker();
  // Polls for at most 2000 × 10 ms = 20 s.
  for (int i = 0; i < 2000 && !ended; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(ended);
  // A stopped run counts as not finished, yet raises no exception.
  EXPECT_FALSE(finished);
  EXPECT_FALSE(exception);
  const MediaFacts facts = ReadMediaFacts(Out("stopped.avi"));
  EXPECT_EQ(facts.video, AV_CODEC_ID_MPEG4);
  EXPECT_GT(facts.videoFrames, 0);
  // Shorter than the 20 s source, so the stop cut the run.
  EXPECT_LT(facts.videoSeconds, 19.0);
}

TEST_F(Transcode, TwoPassesShareTheirStatistics) {
  const std::string prefix = Out("stats");
  ASSERT_EQ(FirstPass(prefix, Out("p1.avi")), "");
  // The statistics file is named from the prefix plus "-0.log".
  ASSERT_TRUE(fs::exists(prefix + "-0.log"));
  EXPECT_GT(fs::file_size(prefix + "-0.log"), 0u);
  EXPECT_EQ(
      Convert(Fixture::Avi, {{"an", ""}, {"pass", "2"}, {"passlogfile", prefix}, {"vb", "200000"}},
              Out("p2.avi")),
      "");
  // The second pass reads those statistics and writes all 50 pictures of the fixture.
  EXPECT_EQ(ReadMediaFacts(Out("p2.avi")).videoFrames, 50);

  // Without a prefix the statistics live in the current folder, where there are none.
  const fs::path previous = fs::current_path();
  // The working folder becomes folder_, where no statistics exist under the default name; it is
  // restored below, which runs because the check between is an EXPECT.
  fs::current_path(folder_);
  EXPECT_EQ(Convert(Fixture::Avi, {{"an", ""}, {"pass", "2"}}, Out("p3.avi")),
            "run: creat open fail: ffmpeg2pass-0.log");
  fs::current_path(previous);
}

TEST_F(Transcode, ASecondPassTheEncoderRefusesFailsTheRunCleanly) {
  const std::string prefix = Out("refused");
  ASSERT_EQ(FirstPass(prefix, Out("r1.avi")), "");
  // Far below what the first pass spent, and below what its pictures need at best: the
  // encoder's rate control refuses both, and its clean-up must not run twice here.
  for (const char* rate : {"1000", "60000"}) {
    SCOPED_TRACE(rate);
    const std::string output = Out(std::string("r2-") + rate + ".avi");
    EXPECT_EQ(Convert(Fixture::Avi,
                      {{"an", ""}, {"pass", "2"}, {"passlogfile", prefix}, {"vb", rate}}, output),
              "run: Error while opening codec for output stream #0.0 - maybe incorrect "
              "parameters such as bit_rate, rate, width or height");
    // A refused second pass leaves no output file.
    EXPECT_FALSE(fs::exists(output));
  }
}

TEST_F(Transcode, ProgressValues) {
  // The fields follow the onProgress arguments in order.
  struct Report {
    int frame, fps, durationMs;
    float quality, bitRate;
    int64_t size;
    int total;
  };
  const struct {
    std::vector<std::pair<std::string, std::string>> options;
    const char* output;
    bool video;
  } cases[] = {{{{"vn", ""}}, "audio.mp3", false}, {{}, "video.avi", true}};
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    task.progressIntervalUs = 0;
    std::vector<Report> reports;
    task.onProgress = [&](TCustomFFmpeg&, int frame, int fps, int ms, float q, float rate,
                          int64_t size, int total) {
      reports.push_back({frame, fps, ms, q, rate, size, total});
    };
    ASSERT_EQ(Convert(task, Fixture::Avi, c.options, Out(c.output)), "");
    ASSERT_FALSE(reports.empty());
    const Report& first = reports.front();
    const Report& last = reports.back();
    // The fixture is about 2 s long, so total and output time are expected at 2000 ms ± 100.
    EXPECT_NEAR(last.total, 2000, 100) << c.output;
    EXPECT_NEAR(last.durationMs, 2000, 100) << c.output;
    // The size in the last report equals the finished file's size on disk.
    EXPECT_EQ(last.size, static_cast<int64_t>(fs::file_size(Out(c.output)))) << c.output;
    // The rate is in kbit/s: for example 250000 bytes over 2000 ms is 250000 × 8 / 2 / 1000 =
    // 1000, within 1% of what is reported.
    EXPECT_NEAR(last.bitRate, last.size * 8.0 / (last.durationMs / 1000.0) / 1000,
                0.01 * last.bitRate);
    if (!c.video) {
      // An audio-only run reports -1 for frame, fps and quality.
      EXPECT_EQ(last.frame, -1);
      EXPECT_EQ(last.fps, -1);
      EXPECT_EQ(last.quality, -1.0f);
      // Before any audio packet has a time, the output time is the 0.01 s floor.
      EXPECT_EQ(first.durationMs, 10);
    } else {
      // Progress starts only once a picture exists, so the first frame count is at least 1.
      EXPECT_GE(first.frame, 1);  // nothing is reported before the first picture
      EXPECT_EQ(last.frame, 50);
      EXPECT_EQ(last.fps, 0);  // the run took less than a second
      EXPECT_GT(last.quality, 0.0f);
    }
  }
}

TEST_F(Transcode, CropRescaleAndPad) {
  const struct {
    std::vector<std::pair<std::string, std::string>> options;
    int width, height;
    int padRows;  // rows of pad colour at the top
  } cases[] = {
      {{{"s", "320x240"}, {"croptop", "16"}}, 320, 224, 0},  // cropped, no rescaling
      {{{"s", "320x240"}, {"croptop", "16"}, {"s", "320x240"}},
       320,
       240,
       0},  // cropped, then rescaled
      {{{"s", "320x208"}, {"padtop", "16"}, {"padbottom", "16"}, {"padcolor", "255"}},
       320,
       240,
       16},
      {{{"s", "160x120"}, {"padtop", "32"}, {"padleft", "16"}, {"padcolor", "255"}}, 176, 152, 32},
  };
  // Numbers the output files so each case reads its own first picture.
  int n = 0;
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    const std::string out = Out("geometry" + std::to_string(n++) + ".avi");
    auto options = c.options;
    // Audio is dropped first so only the geometry options affect the run; the later options keep
    // their order.
    options.insert(options.begin(), {"an", ""});
    ASSERT_EQ(Convert(task, Fixture::Avi, options, out), "") << out;
    FramePtr picture = FirstPicture(out);
    ASSERT_TRUE(picture) << out;
    // Pads add to the scaled size: 160 + 16 = 176 wide and 120 + 32 = 152 high, and 208 + 16 + 16
    // = 240 for the pad case above it.
    EXPECT_EQ(picture->width, c.width) << out;
    EXPECT_EQ(picture->height, c.height) << out;
    // Luma is sampled at row 2, column 40, and chroma at row 1, column 20, both inside the top pad
    // rows of each pad case.
    if (c.padRows > 0) {
      // Pure red in full-range YUV is 76, 85, 255; the encoder may move it a little.
      EXPECT_NEAR(picture->data[0][2 * picture->linesize[0] + 40], 76, 8) << out;
      EXPECT_NEAR(picture->data[1][1 * picture->linesize[1] + 20], 85, 8) << out;
      EXPECT_NEAR(picture->data[2][1 * picture->linesize[2] + 20], 255, 8) << out;
    }
  }
}

// The tags people keep: what the recording is, who made it, when and where. Each output
// keeps those its container has a place for.
TEST_F(Transcode, MappedTagsKeepTheRecordingsDateAndPlace) {
  ClipSpec spec{.fileName = "tagged.mov", .audioCodec = "aac"};
  spec.seconds = 0.3;
  spec.tags = {{"title", "Harbour"},
               {"artist", "Ana"},
               {"album", "Summer"},
               {"comment", "first swim"},
               {"creation_time", "2026-07-14T09:30:00.000000Z"},
               {"location", "+43.5123+016.4390/"}};
  const std::string source = WriteClip(spec, folder_).string();
  const struct {
    const char* output;
    std::vector<std::string> kept;
  } cases[] = {
      {"tagged.mp4", {"title", "artist", "album", "comment", "creation_time", "location"}},
      {"tagged.mkv", {"title", "artist", "album", "comment", "creation_time", "location"}},
      {"tagged.mp3", {"title", "artist", "album", "comment"}},
  };
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    // The "0:0" map copies the tags of input 0 into output 0.
    ASSERT_EQ(RunTask(task, source, {{"map_meta_data", "0:0"}}, Out(c.output)), "") << c.output;
    AVFormatContext* context = nullptr;
    ASSERT_GE(lavf.avformat_open_input(&context, Out(c.output).c_str(), nullptr, nullptr), 0);
    InputContextPtr owner(context);
    for (const std::string& key : c.kept) {
      const AVDictionaryEntry* entry =
          lavu.av_dict_get(context->metadata, key.c_str(), nullptr, AV_DICT_IGNORE_SUFFIX);
      ASSERT_NE(entry, nullptr) << c.output << " " << key;
      std::string wanted;
      for (const auto& [k, v] : spec.tags) {
        if (k == key) wanted = v;
      }
      // 19 characters keep the date and time down to the second.
      if (key == "creation_time") wanted = wanted.substr(0, 19);  // to the second
      // The written value is compared only over the expected length, so extra precision in the
      // output passes.
      EXPECT_EQ(std::string(entry->value).substr(0, wanted.size()), wanted)
          << c.output << " " << key;
    }
  }
}

// The tags of `path` as its demuxer reads them; for FLV the title only, from the bytes of
// its header (the library's own reader passes over strings of 256 bytes or more).
std::map<std::string, std::string> WrittenTags(const std::string& path) {
  std::map<std::string, std::string> tags;
  // FLV files are read as raw bytes and searched for the title key.
  if (path.ends_with(".flv")) {
    const std::string bytes = ReadText(path);
    const std::string key("\x00\x05title\x02", 8);
    const size_t at = bytes.find(key);
    // If the key is missing or there are no two length bytes after it, the map is returned empty.
    if (at == std::string::npos || at + key.size() + 2 > bytes.size()) return tags;
    // The two bytes after the key are read high byte first: bytes 0x01 0x2C give 1 × 256 + 44 =
    // 300.
    const size_t length = static_cast<unsigned char>(bytes[at + key.size()]) * 256 +
                          static_cast<unsigned char>(bytes[at + key.size() + 1]);
    tags["title"] = bytes.substr(at + key.size() + 2, length);
    return tags;
  }
  AVFormatContext* context = nullptr;
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return tags;
  InputContextPtr owner(context);
  // Vorbis comments belong to the stream.
  const AVDictionary* read = std::string_view(context->iformat->name) == "ogg"
                                 ? context->streams[0]->metadata
                                 : context->metadata;
  // An empty key with IGNORE_SUFFIX matches every entry, and passing the previous entry steps
  // through all of them in turn.
  for (const AVDictionaryEntry* e = nullptr;
       (e = lavu.av_dict_get(read, "", e, AV_DICT_IGNORE_SUFFIX)) != nullptr;)
    tags[e->key] = e->value;
  return tags;
}

// Tags hold any bytes of any length. Written as they are, a title of 70,003 bytes wraps
// the 16-bit lengths of FLV and ASF (whose next fields are then read from inside the
// title) and stray bytes go into Vorbis comments, which are UTF-8. Each is written valid
// and cut on a character, the fields after it whole.
TEST_F(Transcode, TagsAreWrittenValidAndWithinEveryContainersLengths) {
  std::string title;
  while (title.size() < 70'000) title += "\xC3\xA9";  // an e with an accent
  title += "end";
  ClipSpec spec{.fileName = "long-tags.mkv", .width = 64, .height = 48, .seconds = 0.3};
  spec.tags = {{"title", title}, {"comment", "caf\xE9 ok"}};
  const std::string source = WriteClip(spec, folder_).string();
  // Each output name is copied from its literal, so the ends_with checks below work on a
  // std::string.
  for (const std::string output : {"tags.flv", "tags.wmv", "tags.ogg"}) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_EQ(RunTask(task, source, {{"map_meta_data", "0:0"}}, Out(output)), "") << output;
    const std::map<std::string, std::string> tags = WrittenTags(Out(output));
    ASSERT_TRUE(tags.contains("title")) << output;
    const std::string& kept = tags.at("title");
    // More than 30,000 bytes kept shows the title was cut, not dropped, and it stays within
    // kMaxTagBytes.
    EXPECT_GT(kept.size(), 30'000u) << output;
    EXPECT_LE(kept.size(), kMaxTagBytes) << output;
    // Passes only where ValidUtf8 leaves the kept text as it is, that is where it is already
    // valid.
    EXPECT_TRUE(ValidUtf8(kept, kept.size()) == kept) << output << ": not UTF-8";
    // The kept title is a leading part of the original, so the cut falls between whole characters.
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << output;
    // Only the title is read from FLV, so the comment is not checked there.
    if (output.ends_with(".flv")) continue;
    ASSERT_TRUE(tags.contains("comment")) << output;
    // The comment is short, so it is kept in full, with only its stray byte replaced by the
    // expected three-byte sequence.
    EXPECT_EQ(tags.at("comment"), "caf\xEF\xBF\xBD ok") << output;
  }
}

}  // namespace
