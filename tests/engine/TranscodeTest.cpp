/*
 * Converts fixtures through the engine with the codec and container option pairs that output
 * profiles use, then reads both source and output back through the libraries. Each case checks the
 * container, the codecs, the picture size and rate, the sample rate and channels, and that
 * durations match the source. Transcode gives each test a private temp folder. Convert opens the
 * input, applies the options in order, opens the output and runs on the calling thread. ReadBack
 * measures durations by scanning every packet.
 */
#include <cmath>
#include <filesystem>

#include "EngineTestSupport.h"
#include "MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// What a converted file holds, read back through the libraries.
struct MediaFacts {
  std::string container;
  AVCodecID video = AV_CODEC_ID_NONE;
  AVCodecID audio = AV_CODEC_ID_NONE;
  int width = 0, height = 0;
  AVRational frameRate{0, 1};
  int sampleRate = 0, channels = 0;
  double videoSeconds = 0, audioSeconds = 0;
  int videoFrames = 0;
};

MediaFacts ReadBack(const std::string& path) {
  MediaFacts facts;
  AVFormatContext* context = nullptr;
  // When the file will not open, the default facts come back with an empty container and no
  // codecs.
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return facts;
  // The owner closes the context on every return path.
  InputContextPtr owner(context);
  lavf.avformat_find_stream_info(context, nullptr);
  facts.container = context->iformat->name;
  PacketPtr packet(lavc.av_packet_alloc());
  // For example, packets at pts 0, 1 and 2, each of duration 1 in a 1/25 time base, give end 3 and
  // start 0. That makes 3/25 = 0.12 s.
  std::vector<int64_t> end(context->nb_streams, 0), start(context->nb_streams, INT64_MAX);
  std::vector<int> packets(context->nb_streams, 0);
  while (lavf.av_read_frame(context, packet.get()) >= 0) {
    const int s = packet->stream_index;
    // Packets without a pts are still counted, but they leave the span alone.
    if (packet->pts != AV_NOPTS_VALUE) {
      start[s] = std::min(start[s], packet->pts);
      end[s] = std::max(end[s], packet->pts + packet->duration);
    }
    ++packets[s];
    lavc.av_packet_unref(packet.get());
  }
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* st = context->streams[i];
    const AVCodecParameters* p = st->codecpar;
    const double seconds = start[i] == INT64_MAX ? 0 : (end[i] - start[i]) * av_q2d(st->time_base);
    // Only the first video stream and the first audio stream fill in the facts; later ones are
    // ignored.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && facts.video == AV_CODEC_ID_NONE) {
      facts.video = p->codec_id;
      facts.width = p->width;
      facts.height = p->height;
      facts.frameRate = st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate;
      facts.videoSeconds = seconds;
      // videoFrames counts packets read, not pictures decoded.
      facts.videoFrames = packets[i];
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && facts.audio == AV_CODEC_ID_NONE) {
      facts.audio = p->codec_id;
      facts.sampleRate = p->sample_rate;
      facts.channels = p->ch_layout.nb_channels;
      facts.audioSeconds = seconds;
    }
  }
  return facts;
}

class Transcode : public EngineTest {
 protected:
  // The base setup runs first, so libraries and logging are ready before folder_ is set. The
  // folder is named from the process id and the test name, so parallel runs do not collide.
  void SetUp() override {
    EngineTest::SetUp();
    folder_ = fs::temp_directory_path() / ("flarovex-transcode-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Out(const std::string& name) const { return (folder_ / name).string(); }

  // Runs one conversion; returns "" or the failure.
  std::string Convert(TFFmpeg& task, Fixture input, const std::vector<std::pair<std::string, std::string>>& options,
                      const std::string& output) {
    if (!task.OpenInput(FixturePath(input))) return "input: " + task.LastError();
    // Option failures are caught and returned as "option <name>: " plus the message, so one bad
    // pair ends the case with text rather than an exception.
    for (const auto& [name, value] : options) {
      try {
        task.HandleOption(name, value);
      } catch (const std::exception& e) {
        return "option " + name + ": " + e.what();
      }
    }
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    // false runs the conversion on this thread, so the checks that follow see the finished result.
    task.Start(false);
    if (task.ExceptionRaised()) return "run: " + task.ExceptionMessage();
    // A run that raised nothing yet did not finish is reported separately, as "not finished".
    if (!task.Finished()) return "not finished";
    return "";
  }

  fs::path folder_;
};

// For audio-only outputs, video is AV_CODEC_ID_NONE and the rate is left empty, because size and
// rate are checked only when video is expected.
struct Case {
  const char* output;
  Fixture input;
  std::vector<std::pair<std::string, std::string>> options;
  const char* container;
  AVCodecID video;  // AV_CODEC_ID_NONE: no video expected
  AVCodecID audio;
  int width, height;
  AVRational rate;
  int sampleRate, channels;
};

// Every container and codec pair that the output profiles use.
const std::vector<Case>& Cases() {
  using O = std::vector<std::pair<std::string, std::string>>;
  // The table is built once and reused. The container strings are the demuxer names the read-back
  // reports, so the mov, mp4 and 3gp outputs all read back as "mov,mp4,m4a,3gp,3g2,mj2".
  static const std::vector<Case> cases = {
      {"a.flv", Fixture::Avi, O{{"vcodec", "flv"}, {"acodec", "libmp3lame"}, {"r", "15"}, {"ar", "22050"}, {"ab", "64000"}, {"vb", "368000"}},
       "flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, 320, 240, {15, 1}, 22050, 2},
      {"a.swf", Fixture::Mp4, O{{"vcodec", "flv"}, {"acodec", "libmp3lame"}, {"s", "320x240"}, {"ar", "44100"}},
       "swf", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, 320, 240, {30000, 1001}, 44100, 2},
      {"a.3gp", Fixture::Avi, O{{"vcodec", "mpeg4"}, {"acodec", "libamr_nb"}, {"s", "176x144"}, {"r", "15"}, {"ar", "8000"}, {"ac", "1"}, {"ab", "12200"}},
       "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AMR_NB, 176, 144, {15, 1}, 8000, 1},
      {"a.3g2", Fixture::Mp4, O{{"vcodec", "mpeg4"}, {"acodec", "amr_nb"}, {"s", "176x144"}, {"r", "15"}, {"ar", "8000"}, {"ac", "1"}, {"ab", "7950"}},
       "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AMR_NB, 176, 144, {15, 1}, 8000, 1},
      {"pcm.avi", Fixture::Avi, O{{"vcodec", "mpeg4"}, {"acodec", "pcm_s16le"}},
       "avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, 320, 240, {25, 1}, 44100, 2},
      {"mp3.avi", Fixture::Film24, O{{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}, {"ar", "44100"}},
       "avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3, 352, 288, {24000, 1001}, 44100, 2},
      {"divx.avi", Fixture::Avi, O{{"vcodec", "mpeg4"}, {"vtag", "DIVX"}, {"acodec", "libmp3lame"}},
       "avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3, 320, 240, {25, 1}, 44100, 2},
      {"xvid.avi", Fixture::Avi, O{{"vcodec", "libxvid"}, {"acodec", "libmp3lame"}},
       "avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3, 320, 240, {25, 1}, 44100, 2},
      {"a.mov", Fixture::Avi, O{{"vcodec", "mpeg4"}, {"acodec", "libfaac"}, {"s", "640x480"}},
       "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, 640, 480, {25, 1}, 44100, 2},
      {"a.mp4", Fixture::Avi, O{{"vcodec", "libx264"}, {"acodec", "mpeg4aac"}, {"vb", "1200000"}},
       "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 320, 240, {25, 1}, 44100, 2},
      {"b.mp4", Fixture::Mp4, O{{"vcodec", "mpeg4"}, {"acodec", "aac"}, {"ar", "48000"}},
       "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, 640, 480, {30000, 1001}, 48000, 2},
      {"a.mpg", Fixture::Avi, O{{"vcodec", "mpeg1video"}, {"acodec", "mp2"}},
       "mpeg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, 320, 240, {25, 1}, 44100, 2},
      {"b.mpg", Fixture::Mp4, O{{"vcodec", "mpeg2video"}, {"acodec", "mp2"}, {"vb", "2000000"}, {"ar", "48000"}},
       "mpeg", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2, 640, 480, {30000, 1001}, 48000, 2},
      {"a.vob", Fixture::Avi, O{{"vcodec", "mpeg2video"}, {"acodec", "ac3"}, {"ar", "48000"}},
       "mpeg", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_AC3, 320, 240, {25, 1}, 48000, 2},
      {"a.rm", Fixture::Avi, O{{"vcodec", "rv10"}, {"acodec", "ac3"}},
       "rm", AV_CODEC_ID_RV10, AV_CODEC_ID_AC3, 320, 240, {25, 1}, 44100, 2},
      {"a.wmv", Fixture::Avi, O{{"vcodec", "wmv2"}, {"acodec", "wmav2"}},
       "asf", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2, 320, 240, {25, 1}, 44100, 2},
      // Audio outputs, from a video input as the application hands them over.
      {"a.aac", Fixture::Avi, O{{"vn", ""}, {"acodec", "libfaac"}}, "aac", AV_CODEC_ID_NONE, AV_CODEC_ID_AAC, 0, 0, {}, 44100, 2},
      {"a.au", Fixture::Avi, O{{"vn", ""}}, "au", AV_CODEC_ID_NONE, AV_CODEC_ID_PCM_S16BE, 0, 0, {}, 44100, 2},
      {"a.m4a", Fixture::Avi, O{{"vn", ""}, {"acodec", "mpeg4aac"}}, "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_NONE, AV_CODEC_ID_AAC, 0, 0, {}, 44100, 2},
      {"a.mp3", Fixture::Avi, O{{"vn", ""}, {"acodec", "libmp3lame"}}, "mp3", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3, 0, 0, {}, 44100, 2},
      {"a.ogg", Fixture::Avi, O{{"vn", ""}, {"acodec", "vorbis"}}, "ogg", AV_CODEC_ID_NONE, AV_CODEC_ID_VORBIS, 0, 0, {}, 44100, 2},
      {"a.ra", Fixture::Avi, O{{"vn", ""}, {"acodec", "ac3"}}, "rm", AV_CODEC_ID_NONE, AV_CODEC_ID_AC3, 0, 0, {}, 44100, 2},
      {"a.wav", Fixture::Avi, O{{"vn", ""}, {"acodec", "pcm_s16le"}, {"ac", "1"}}, "wav", AV_CODEC_ID_NONE, AV_CODEC_ID_PCM_S16LE, 0, 0, {}, 44100, 1},
      {"a.wma", Fixture::Avi, O{{"vn", ""}, {"acodec", "wmav2"}}, "asf", AV_CODEC_ID_NONE, AV_CODEC_ID_WMAV2, 0, 0, {}, 44100, 2},
      {"a.mp2", Fixture::Wav, O{{"acodec", "mp2"}, {"ar", "22050"}}, "mp3", AV_CODEC_ID_NONE, AV_CODEC_ID_MP2, 0, 0, {}, 22050, 1},
      {"a.amr", Fixture::Mp3, O{{"acodec", "libamr_nb"}, {"ar", "8000"}, {"ac", "1"}, {"ab", "12200"}}, "amr", AV_CODEC_ID_NONE, AV_CODEC_ID_AMR_NB, 0, 0, {}, 8000, 1},
  };
  return cases;
}

TEST_F(Transcode, EveryProfileContainerAndCodec) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.output);
    TFFmpeg task;
    // Each case gets its own reset task, so no option carries over between outputs.
    task.ResetEngine();
    task.SetLogLevel(-1);
    const std::string out = Out(c.output);
    ASSERT_EQ(Convert(task, c.input, c.options, out), "");
    // The source is read back too, so durations are compared with what the fixture actually holds.
    const MediaFacts source = ReadBack(FixturePath(c.input));
    const MediaFacts facts = ReadBack(out);
    EXPECT_EQ(facts.container, c.container);
    EXPECT_EQ(facts.video, c.video);
    EXPECT_EQ(facts.audio, c.audio);
    if (c.video != AV_CODEC_ID_NONE) {
      EXPECT_EQ(facts.width, c.width);
      EXPECT_EQ(facts.height, c.height);
      EXPECT_NEAR(av_q2d(facts.frameRate), av_q2d(c.rate), 0.01);
      // As long as the source, within one frame (and a millisecond of container
      // rounding); a lower frame rate may run up to the sync's 1.1 frames further.
      const double frame = 1.0 / av_q2d(c.rate);
      // The target counts as slower only when it is more than 0.01 fps below the source.
      const bool slower = av_q2d(c.rate) < av_q2d(source.frameRate) - 0.01;
      EXPECT_NEAR(facts.videoSeconds, source.videoSeconds, (slower ? 2.1 : 1.0) * frame + 0.0011);
    }
    EXPECT_EQ(facts.sampleRate, c.sampleRate);
    EXPECT_EQ(facts.channels, c.channels);
    // As long as the source's audio, within one audio packet of the output (an encoder
    // frame of at most 2048 samples) and of the source.
    const double sourceAudio = source.audioSeconds > 0 ? source.audioSeconds : source.videoSeconds;
    // At 8000 Hz the allowance is 2 × 2048 / 8000 + 0.0011 = 0.5131 s; at 44100 Hz it is about
    // 0.0940 s.
    EXPECT_NEAR(facts.audioSeconds, sourceAudio, 2 * 2048.0 / c.sampleRate + 0.0011);
  }
}

}  // namespace
