// The batch form of the built flarovex-cli, run as a separate process on generated media.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/mapping/CodecNames.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/tools/ChildProgram.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Result {
  int status;
  std::string out, err;
};

class BatchMode : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir.Path() / "out"); }

  Result Run(const std::vector<std::string>& args) {
    ChildProgram batch(args, dir.Path());
    const int status = batch.Wait();
    return {status, batch.Out(), batch.Err()};
  }
  // A fixture copied into the scratch folder under `name`.
  std::string Copy(Fixture fixture, const std::string& name) {
    const std::string path = dir / name;
    fs::copy_file(FixturePath(fixture), path);
    return path;
  }
  std::string Out(const std::string& name) const { return dir / ("out/" + name); }
  // Converts for a few seconds, long enough to act while it runs.
  std::string LongClip() {
    ClipSpec spec{.fileName = "long.avi", .width = 640, .height = 480};
    spec.seconds = 60;
    return WriteClip(spec, dir.Path()).string();
  }

  ScratchFolder dir;
};

TEST_F(BatchMode, WrongCommandLines) {
  const std::string avi = FixturePath(Fixture::Avi).string();
  const std::string out = dir / "out";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> says;
  } cases[] = {
      {{"--format", "FLV - Flash Flv Video (*.flv)", avi}, {"--out is missing"}},
      {{"--out", out, avi}, {"--format is missing"}},
      {{"--format", "FLV - Flash Flv Video (*.flv)", "--out", out}, {"no files to convert"}},
      {{"--format", "FLV - Flash Flv Video (*.flv)", "--out", out, "--speed", "9", avi},
       {"unknown option --speed"}},
      {{"--format", "FLV - Flash Flv Video (*.flv)", "--out", out, "--volume", "110", avi},
       {"--volume takes a percentage from 0 to 200 in steps of 20, not '110'"}},
      {{"--format", "Flash", "--out", out, avi}, {"no format 'Flash'; --list-formats lists them"}},
      // A reserved row of the catalogue is no format.
      {{"--format", "iPod Touchx", "--out", out, avi}, {"no format 'iPod Touchx'"}},
      {{"--format", "flv - flash flv video (*.flv)", "--out", out, "--size", "333x333", avi},
       {"--size '333x333' is not offered for this format; valid:", "\n  320 x 240 (VGA)\n"}},
      {{"--format", "MP3 - Mpeg Layer3 Audio (*.mp3)", "--out", out, "--size", "320x240", avi},
       {"--size '320x240' is not offered for this format; it takes none"}},
      {{"--format", "FLV - Flash Flv Video (*.flv)", "--out", out, "--channels", "5.1", avi},
       {"--channels '5.1' is not offered", "\n  Stereo\n  Mono\n"}},
      {{"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "nowhere", avi},
       {"the output folder " + (dir / "nowhere") + " does not exist"}},
      {{"--format", "flv", "--out", out, "--jobs", "0", avi},
       {"--jobs takes a number of files from 1 to 16 or auto, not '0'"}},
      {{"--format", "flv", "--out", out, "--jobs", "17", avi}, {"not '17'"}},
      {{"--format", "flv", "--out", out, "--jobs", "two", avi}, {"not 'two'"}},
      {{"--format", "flv", "--out", out, avi, "--jobs"}, {"--jobs needs a value"}},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.says[0] << "\n" << r.err;
    for (const std::string& part : c.says) EXPECT_TRUE(Contains(r.err, part)) << r.err;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
  }
}

TEST_F(BatchMode, ListsTheFormatsWithSettings) {
  const Result r = Run({"--list-formats"});
  EXPECT_EQ(r.status, 0);
  for (const char* line :
       {"flv\tFLV - Flash Flv Video (*.flv)\n", "ipod\tiPod (*.mp4)\n",
        "blackberry-amr\tBlackBerry AMR Audio (*.amr)\n", "dvd\tDVD - VOB (*.vob)\n",
        "mp4-h264\tMP4 - H.264 Video (*.mp4)\n", "webm-av1\tWebM - AV1 Video (*.webm)\n",
        "flac\tFLAC - Free Lossless Audio (*.flac)\n"}) {
    EXPECT_TRUE(Contains(r.out, line)) << line;
  }
  EXPECT_FALSE(Contains(r.out, "unavailable")) << "Debian's libraries write every format";
  for (const char* reserved : {"iPod Touchx", "aaaaaa", "345 (*.mp4)", "Zune - Future Version"}) {
    EXPECT_FALSE(Contains(r.out, reserved)) << reserved;
  }
  const Result help = Run({"--format", "FLV - Flash Flv Video (*.flv)", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(Contains(help.out, "[--channels Stereo|Mono]")) << help.out;
  const Result both = Run({"--help"});
  EXPECT_TRUE(Contains(both.out, "--list-formats")) << both.out;
  EXPECT_TRUE(Contains(help.out, "[--keep-stopped-part]")) << help.out;
}

TEST_F(BatchMode, ConvertsToEachKindOfFormat) {
  const std::string avi = Copy(Fixture::Avi, "clip.avi");  // 320x240, 25 fps, 2 s, stereo
  const struct {
    const char* caption;
    const char* file;
    const char* container;
    AVCodecID video;
    AVCodecID audio;
    int width, channels;
  } cases[] = {
      {"FLV - Flash Flv Video (*.flv)", "clip.flv", "flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, 320,
       2},
      {"SWF - Flash Swf Video (*.swf)", "clip.swf", "swf", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, 320,
       2},
      {"3GP - Mobile Video Format (*.3gp)", "clip.3gp", "mov,mp4,m4a,3gp,3g2,mj2",
       AV_CODEC_ID_MPEG4, AV_CODEC_ID_AMR_NB, 176, 1},
      {"MP4 - MPEG4 Video (*.mp4)", "clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4,
       AV_CODEC_ID_AAC, 320, 2},
      {"MP3 - Mpeg Layer3 Audio (*.mp3)", "clip.mp3", "mp3", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3, 0,
       2},
      {"iPod (*.mp4)", "clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC,
       320, 2},
      // Ogg Vorbis audio: no picture stream, although Ogg could carry one.
      {"ogg", "clip.ogg", "ogg", AV_CODEC_ID_NONE, AV_CODEC_ID_VORBIS, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    const Result r = Run({"--format", c.caption, "--out", dir / "out", avi});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, avi + " -> " + Out(c.file) + ": Done\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "1 file: 1 done, 0 failed, 0 stopped\n")) << r.out;
    const MediaFacts facts = ReadMediaFacts(Out(c.file));
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.container, c.container);
    EXPECT_EQ(facts.video, c.video);
    EXPECT_EQ(facts.audio, c.audio);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.channels, c.channels);
    EXPECT_NEAR(facts.audioSeconds, 2.0, 0.15);
    if (c.video != AV_CODEC_ID_NONE) {
      EXPECT_NEAR(facts.videoSeconds, 2.0, 0.15);
    }
  }
}

// Today's formats, by their short names, from a 10-bit 4:4:4 source with two tagged sound
// tracks and from an ordinary H.264 + AAC file: the container and codecs named, 8-bit
// 4:2:0 pictures (ProRes: its 10-bit 4:2:2) of the source's size and rate.
TEST_F(BatchMode, TodaysFormatsConvertDeepAndOrdinarySources) {
  const std::string deep = Copy(Fixture::Deep444, "deep.mkv");  // 352x288 25 fps, eng + deu
  const std::string plain = Copy(Fixture::Mp4, "plain.mp4");    // 640x480 29.97 fps
  const std::string mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
  const struct {
    const char* name;
    const char* extension;
    std::string container;
    AVCodecID video;
    AVPixelFormat pixels;
    const char* tag;  // empty: any
    AVCodecID audio;
    bool everyTrack;  // every sound track of the source, with its language
  } cases[] = {
      {"mp4-h264", "mp4", mp4, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, "", AV_CODEC_ID_AAC, false},
      {"mp4-h265", "mp4", mp4, AV_CODEC_ID_HEVC, AV_PIX_FMT_YUV420P, "hvc1", AV_CODEC_ID_AAC,
       false},
      {"webm-vp9", "webm", "matroska,webm", AV_CODEC_ID_VP9, AV_PIX_FMT_YUV420P, "",
       AV_CODEC_ID_OPUS, false},
      {"webm-av1", "webm", "matroska,webm", AV_CODEC_ID_AV1, AV_PIX_FMT_YUV420P, "",
       AV_CODEC_ID_OPUS, false},
      {"mkv-h264", "mkv", "matroska,webm", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, "",
       AV_CODEC_ID_AAC, true},
      {"mov-prores", "mov", mp4, AV_CODEC_ID_PRORES, AV_PIX_FMT_YUV422P10LE, "apcn",
       AV_CODEC_ID_PCM_S16LE, false},
      {"opus", "opus", "ogg", AV_CODEC_ID_NONE, AV_PIX_FMT_NONE, "", AV_CODEC_ID_OPUS, false},
      {"flac", "flac", "flac", AV_CODEC_ID_NONE, AV_PIX_FMT_NONE, "", AV_CODEC_ID_FLAC, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    const Result r = Run({"--format", c.name, "--out", dir / "out", deep, plain});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& source : {deep, plain}) {
      const std::string stem = fs::path(source).stem().string();
      const std::string output = Out(stem + "." + c.extension);
      SCOPED_TRACE(output);
      EXPECT_TRUE(Contains(r.out, source + " -> " + output + ": Done\n")) << r.out;
      const MediaFacts in = ReadMediaFacts(source);
      const MediaFacts facts = ReadMediaFacts(output);
      ASSERT_TRUE(facts.opened);
      EXPECT_EQ(facts.container, c.container);
      EXPECT_EQ(facts.video, c.video);
      EXPECT_EQ(facts.audio, c.audio);
      EXPECT_NEAR(facts.audioSeconds, 2.0, 0.15);
      if (c.video != AV_CODEC_ID_NONE) {
        EXPECT_EQ(facts.videoStreams, 1);
        EXPECT_EQ(facts.pixelFormat, c.pixels)
            << av_get_pix_fmt_name(static_cast<AVPixelFormat>(facts.pixelFormat));
        EXPECT_EQ(facts.width, in.width);
        EXPECT_EQ(facts.height, in.height);
        EXPECT_EQ(av_cmp_q(facts.frameRate, in.frameRate), 0)
            << facts.frameRate.num << "/" << facts.frameRate.den;
        EXPECT_NEAR(facts.videoSeconds, 2.0, 0.15);
        if (*c.tag != '\0') {
          EXPECT_EQ(TagText(facts.videoTag), c.tag);
        }
      } else {
        EXPECT_EQ(facts.videoStreams, 0);
      }
      if (c.video == AV_CODEC_ID_H264) {
        EXPECT_EQ(facts.videoProfile, FF_PROFILE_H264_HIGH);
      }
      if (c.video == AV_CODEC_ID_HEVC) {
        EXPECT_EQ(facts.videoProfile, FF_PROFILE_HEVC_MAIN);
      }
      if (c.everyTrack) {
        // Matroska tells an undetermined language by leaving it out.
        std::vector<std::string> languages = in.audioLanguages;
        std::replace(languages.begin(), languages.end(), std::string("und"), std::string());
        EXPECT_EQ(facts.audioLanguages, languages);
      } else {
        EXPECT_EQ(facts.audioStreams, 1);
      }
      if (std::string(c.extension) == "mp4") {
        // The index before the media: a player starts before the whole file is there.
        const std::vector<std::string> boxes = TopLevelBoxes(output);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        ASSERT_NE(mdat, boxes.end());
        EXPECT_LT(moov, mdat) << ::testing::PrintToString(boxes);
      }
    }
  }
  EXPECT_EQ(ReadMediaFacts(deep).audioLanguages, (std::vector<std::string>{"eng", "deu"}));
}

// Every format the batch mode offers converts a clip into a file its container opens.
TEST_F(BatchMode, EveryFormatConverts) {
  ClipSpec spec{.fileName = "clip.avi"};
  spec.seconds = 1;
  const std::string avi = WriteClip(spec, dir.Path()).string();
  for (const CatalogueEntry& entry : kCatalogue) {
    if (!HasSettingTable(entry)) continue;
    SCOPED_TRACE(std::string(entry.caption));
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    const Result r = Run({"--format", std::string(entry.shortName), "--out", dir / "out", avi});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string output = Out("clip." + AsciiLower(entry.extension));
    EXPECT_TRUE(Contains(r.out, avi + " -> " + output + ": Done\n")) << r.out;
    const MediaFacts facts = ReadMediaFacts(output);
    EXPECT_TRUE(facts.opened);
    EXPECT_NE(facts.audio, AV_CODEC_ID_NONE);
    EXPECT_NEAR(facts.audioSeconds, 1.0, 0.3);
    // Audio-only outputs carry no picture; the others a moving one.
    const bool audioOnly = entry.AudioOnly() || IsAudioOnlyExtension(entry.extension);
    EXPECT_EQ(facts.videoStreams, audioOnly ? 0 : 1);
  }
}

// A 10-bit HEVC file of which no picture decodes (its coded pictures zeroed), as a
// damaged copy or a fuzzer leaves it: every video format fails it at once with the
// reason. SVT-AV1, told to end a stream it was given nothing of, would wait for ever.
TEST_F(BatchMode, AVideoOfNoPictureFailsAtOnceInEveryEncoder) {
  ClipSpec spec{.fileName = "zeroed.mkv",
                .videoCodec = "libx265",
                .width = 160,
                .height = 90,
                .pixelFormat = "yuv420p10le",
                .videoOptions = "preset=ultrafast:x265-params=log-level=error",
                .audioCodec = ""};
  spec.frameCount = 10;
  spec.zeroedPictures = true;
  const std::string input = WriteClip(spec, dir.Path()).string();
  for (const char* format : {"webm-av1", "mp4-h264", "mp4-h265", "webm-vp9", "flv"}) {
    SCOPED_TRACE(format);
    ChildProgram batch({"--format", format, "--out", dir / "out", input}, dir.Path());
    const std::optional<int> status = batch.WaitAtMost(60s);
    ASSERT_TRUE(status) << "still running after a minute";
    EXPECT_EQ(*status, 1) << batch.Out() << batch.Err();
    EXPECT_TRUE(Contains(batch.Out(), ": Fail: The input gave no frame and no sample for"))
        << batch.Out();
    EXPECT_TRUE(fs::is_empty(dir / "out"));
  }
}

// File names are printed in each file's line: a control sequence in one is shown, never
// obeyed.
TEST_F(BatchMode, ControlSequencesInNamesAreNotPrinted) {
  const std::string wav = Copy(Fixture::Wav, "a\x1b]0;owned\a\x1b[2J.wav");
  const Result r = Run({"--format", "ogg", "--out", dir / "out", wav});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.out;
  EXPECT_EQ((r.out + r.err).find('\a'), std::string::npos) << r.out;
  EXPECT_TRUE(Contains(r.out, "a\\x1B]0;owned\\x07\\x1B[2J.wav")) << r.out;
}

// A screencast of a window is of any size; the encoders of 4:2:0 that take even sizes
// only get the even size below it, also where its pixels are not square (their shape
// then goes with the pixels).
TEST_F(BatchMode, OddSizedSourcesConvertIntoEveryEncoder) {
  ClipSpec spec{.fileName = "window.mkv",
                .videoCodec = "ffv1",
                .width = 321,
                .height = 241,
                .audioCodec = "",
                .seconds = 0.5};
  const std::string square = WriteClip(spec, dir.Path()).string();
  spec.fileName = "wide.mkv";
  spec.sampleAspect = {4, 3};
  const std::string wide = WriteClip(spec, dir.Path()).string();
  for (const char* format : {"mp4-h264", "mp4-h265", "webm-av1"}) {
    SCOPED_TRACE(format);
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    const Result r = Run({"--format", format, "--out", dir / "out", square, wide});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
      const MediaFacts facts = ReadMediaFacts(entry.path().string());
      EXPECT_EQ(facts.width, 320) << entry.path();
      EXPECT_EQ(facts.height, 240) << entry.path();
    }
  }
}

TEST_F(BatchMode, SettingsSelectTheirItems) {
  const std::string avi = Copy(Fixture::Avi, "clip.avi");
  const Result r = Run({"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", "--size",
                        "176x144", "--fps", "15", "--channels", "mono", "--volume", "120",
                        "--video-quality", "lowest", "--aspect", "16:9", avi});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const MediaFacts facts = ReadMediaFacts(Out("clip.flv"));
  EXPECT_EQ(facts.width, 176);
  EXPECT_EQ(facts.height, 144);
  EXPECT_NEAR(av_q2d(facts.frameRate), 15, 0.01);
  EXPECT_EQ(facts.channels, 1);
  EXPECT_NEAR(facts.videoSeconds, 2.0, 0.15);
}

TEST_F(BatchMode, AFailureMarksItsFileAndTheOthersGoOn) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  const std::string avi = Copy(Fixture::Avi, "clip.avi");
  const Result r =
      Run({"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", junk, avi});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(
      Contains(r.out, junk + " -> " + Out("junk.flv") + ": Fail: " + junk + ": Unknown format\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, avi + " -> " + Out("clip.flv") + ": Done\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "2 files: 1 done, 1 failed, 0 stopped\n")) << r.out;
  EXPECT_FALSE(fs::exists(Out("junk.flv")));
}

// Overwriting never writes over the file being read, even when the output folder is the
// input's own and the format keeps its extension.
TEST_F(BatchMode, OverwriteNeverReplacesTheInput) {
  const std::string input = Copy(Fixture::Mp4, "movie.mp4");
  const std::string before = ReadText(input);
  const Result r = Run({"--format", "MP4 - MPEG4 Video (*.mp4)", "--out", dir.Path().string(),
                        "--overwrite", input});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, input + " -> " + (dir / "movie-1.mp4") + ": Done\n")) << r.out;
  EXPECT_EQ(ReadText(input), before);
  EXPECT_TRUE(ReadMediaFacts(dir / "movie-1.mp4").opened);
}

// Overwriting never replaces a file the run has still to read: the user's own OGG, listed
// after a file whose output would take its name, is read as it was.
TEST_F(BatchMode, OverwriteNeverReplacesALaterInput) {
  fs::create_directory(dir / "src");
  ClipSpec sound{.fileName = "a.wav", .videoCodec = "", .audioCodec = "pcm_s16le"};
  const std::string wav = WriteClip(sound, dir.Path() / "src").string();  // 2 s
  sound.fileName = "a.ogg";
  sound.audioCodec = "libvorbis";
  sound.seconds = 10;
  const std::string ogg = WriteClip(sound, dir.Path() / "out").string();
  const std::string before = ReadText(ogg);
  const Result r =
      Run({"--format", "ogg", "--out", dir / "out", "--overwrite", "--jobs", "1", wav, ogg});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(ReadText(ogg), before);
  EXPECT_TRUE(Contains(r.out, wav + " -> " + Out("a-1.ogg") + ": Done\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, ogg + " -> " + Out("a-2.ogg") + ": Done\n")) << r.out;
  EXPECT_NEAR(ReadMediaFacts(Out("a-1.ogg")).audioSeconds, 2, 0.2);
  EXPECT_NEAR(ReadMediaFacts(Out("a-2.ogg")).audioSeconds, 10, 0.2);
}

TEST_F(BatchMode, OverwriteReplacesAnOlderOutput) {
  const std::string avi = Copy(Fixture::Avi, "clip.avi");
  std::ofstream(Out("clip.flv")) << "older";
  const Result keep = Run({"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", avi});
  ASSERT_EQ(keep.status, 0) << keep.out << keep.err;
  EXPECT_EQ(ReadText(Out("clip.flv")), "older");
  EXPECT_TRUE(ReadMediaFacts(Out("clip-1.flv")).opened);

  const Result replace =
      Run({"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", "--overwrite", avi});
  ASSERT_EQ(replace.status, 0) << replace.out << replace.err;
  EXPECT_TRUE(ReadMediaFacts(Out("clip.flv")).opened);
}

// Several files at once, each with its own line; a FIFO among them is left out with why
// (it would wait for a writer for ever), and the run tells it was not converted.
TEST_F(BatchMode, JobsConvertFilesAtOnceAndAFifoIsLeftOut) {
  const std::string fifo = dir / "pipe.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> args = {"--format", "wav", "--out", dir / "out", "--jobs", "2"};
  std::vector<std::string> inputs;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) inputs.push_back(Copy(Fixture::Mp3, name));
  args.insert(args.end(), inputs.begin(), inputs.end());
  args.push_back(fifo);
  const Result r = Run(args);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(
      Contains(r.err, "flarovex-cli: " + fifo + ": not a regular file but a FIFO; not added"))
      << r.err;
  for (const std::string& input : inputs) {
    const std::string name = fs::path(input).stem().string() + ".wav";
    EXPECT_TRUE(Contains(r.out, input + " -> " + Out(name) + ": Done\n")) << r.out;
    EXPECT_NEAR(ReadMediaFacts(Out(name)).audioSeconds, 2.0, 0.1) << name;
  }
  EXPECT_TRUE(Contains(r.out, "4 files: 3 done, 0 failed, 0 stopped, 1 not converted\n")) << r.out;
}

// Outputs keep their source's file date, unless asked not to.
TEST_F(BatchMode, OutputsKeepTheSourcesDate) {
  const std::string input = Copy(Fixture::Mp3, "song.mp3");
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(input, then);
  for (bool keep : {true, false}) {
    std::vector<std::string> args = {"--format", "wav", "--out", dir / "out", "--overwrite"};
    if (!keep) args.push_back("--no-keep-dates");
    args.push_back(input);
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    if (keep)
      EXPECT_EQ(fs::last_write_time(Out("song.wav")), then);
    else
      EXPECT_GT(fs::last_write_time(Out("song.wav")), then + std::chrono::hours(24 * 300));
  }
}

// Without overwriting, a name that is taken while the file converts is left alone too.
TEST_F(BatchMode, ANameTakenDuringTheRunIsKept) {
  const std::string input = LongClip();
  ChildProgram batch({"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", input},
                     dir.Path());
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!Contains(batch.Out(), "%") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  std::ofstream(Out("long.flv")) << "came meanwhile";
  ASSERT_EQ(batch.Wait(), 0) << batch.Out() << batch.Err();
  EXPECT_TRUE(Contains(batch.Out(), input + " -> " + Out("long-1.flv") + ": Done\n"))
      << batch.Out();
  EXPECT_EQ(ReadText(Out("long.flv")), "came meanwhile");
  EXPECT_TRUE(ReadMediaFacts(Out("long-1.flv")).opened);
}

// A full disk fails the file with the system's reason; a file it was to replace stays.
TEST_F(BatchMode, AFailedWriteKeepsTheOlderFile) {
  const std::string avi = Copy(Fixture::Avi, "clip.avi");
  std::ofstream(Out("clip.flv")) << "older";
  ChildProgram batch(
      {"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", "--overwrite", avi},
      dir.Path(), 64 * 1024);
  EXPECT_EQ(batch.Wait(), 1) << batch.Out() << batch.Err();
  EXPECT_TRUE(Contains(batch.Out(), avi + " -> " + Out("clip.flv") + ": Fail: ")) << batch.Out();
  EXPECT_TRUE(Contains(batch.Out(), "File too large")) << batch.Out();
  EXPECT_EQ(ReadText(Out("clip.flv")), "older");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"clip.flv"}) << "no partial file is left";
}

TEST_F(BatchMode, RealMediaVbrGoesThroughAScript) {
  const std::string input = Copy(Fixture::RealMediaVbr, "my clip.rmvb");
  const Result r = Run({"--format", "MP4 - MPEG4 Video (*.mp4)", "--out", dir / "out", input});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, input + " -> " + Out("my clip.mp4") + ": Done\n")) << r.out;
  const MediaFacts facts = ReadMediaFacts(Out("my clip.mp4"));
  EXPECT_EQ(facts.video, AV_CODEC_ID_MPEG4);
  EXPECT_NEAR(av_q2d(facts.frameRate), 25, 0.01);
  EXPECT_NEAR(facts.videoSeconds, 2.0, 0.15);
  EXPECT_EQ(facts.audio, AV_CODEC_ID_AAC);
}

TEST_F(BatchMode, CtrlCStopsTheRun) {
  const std::string input = LongClip();
  const std::string second = Copy(Fixture::Avi, "second.avi");
  ChildProgram batch(
      {"--format", "FLV - Flash Flv Video (*.flv)", "--out", dir / "out", input, second},
      dir.Path());
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!Contains(batch.Out(), "%") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  batch.Signal(SIGINT);
  EXPECT_EQ(batch.Wait(), 130) << batch.Out() << batch.Err();
  const std::string out = batch.Out();
  EXPECT_TRUE(Contains(out, input + " -> " + Out("long.flv") + ": Abort\n")) << out;
  EXPECT_TRUE(Contains(out, "2 files: 0 done, 0 failed, 1 stopped, 1 not converted\n")) << out;
  // Nothing cut short is left, under the normal name or any other.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// Asked to, a stop keeps what was converted under a name that says so, never the normal
// one; converting the file again writes the normal name and replaces that part only.
TEST_F(BatchMode, AStoppedFileKeepsItsPartWhenAsked) {
  const std::string input = LongClip();
  const std::vector<std::string> args = {"--format",  "FLV - Flash Flv Video (*.flv)", "--out",
                                         dir / "out", "--keep-stopped-part",           input};
  std::string part;
  {
    ChildProgram batch(args, dir.Path());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Contains(batch.Out(), "%") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    batch.Signal(SIGINT);
    ASSERT_EQ(batch.Wait(), 130) << batch.Out() << batch.Err();
    const std::string prefix = input + " -> " + Out("long (stopped at 0:");
    const size_t line = batch.Out().find(prefix);
    ASSERT_NE(line, std::string::npos) << batch.Out();
    const size_t end = batch.Out().find(": Abort\n", line);
    ASSERT_NE(end, std::string::npos) << batch.Out();
    part = batch.Out().substr(line + input.size() + 4, end - line - input.size() - 4);
  }
  EXPECT_FALSE(fs::exists(Out("long.flv")));
  const MediaFacts kept = ReadMediaFacts(part);
  EXPECT_GT(kept.videoSeconds, 0) << part;
  EXPECT_LT(kept.videoSeconds, 60) << part;
  // Copies and files of the user's that look alike are no parts of this run.
  fs::copy_file(part, Out("copied.flv"));
  std::ofstream(Out("long (stopped at 0:59).flv")) << "the user's";

  const Result again = Run(args);
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_TRUE(Contains(again.out, input + " -> " + Out("long.flv") + ": Done\n")) << again.out;
  EXPECT_NEAR(ReadMediaFacts(Out("long.flv")).videoSeconds, 60, 0.5);
  EXPECT_FALSE(fs::exists(part));
  EXPECT_TRUE(ReadMediaFacts(Out("copied.flv")).opened);
  EXPECT_EQ(ReadText(Out("long (stopped at 0:59).flv")), "the user's");
}

// The temporary outputs ("." name "." tag ".partial" extension) in the output folder.
std::vector<std::string> PartialFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (Contains(name, ".partial")) found.push_back(name);
  }
  return found;
}

// A closed terminal, a closed output pipe (told again by every later write), a job
// runner's stop and a double Ctrl-C all end the run without leaving a temporary output
// behind. A stop from outside asks a runner to try again later (75); Ctrl-C is the user's.
TEST_F(BatchMode, SignalsLeaveNoTemporaryOutput) {
  const std::string input = LongClip();
  const struct {
    const char* name;
    std::vector<int> signals;
    // The run stops in good order and says so. A second Ctrl-C quits at once, unless the
    // first has already ended the run by the time it comes: that one is not checked.
    bool summary;
    int exitCode;
  } cases[] = {
      {"hangup", {SIGHUP}, true, 75},
      {"closed pipe", {SIGPIPE, SIGPIPE, SIGPIPE}, true, 75},
      {"terminate", {SIGTERM}, true, 75},
      {"double Ctrl-C", {SIGINT, SIGINT}, false, 130},
  };
  for (const auto& c : cases) {
    const fs::path out = dir / (std::string("out-") + c.name);
    fs::create_directory(out);
    ChildProgram batch({"--format", "FLV - Flash Flv Video (*.flv)", "--out", out, input},
                       dir.Path());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (PartialFiles(out).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(PartialFiles(out).empty()) << c.name;
    for (int signal : c.signals) {
      batch.Signal(signal);
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(batch.Wait(), c.exitCode) << c.name << batch.Err();
    EXPECT_EQ(PartialFiles(out), std::vector<std::string>{}) << c.name;
    if (c.summary) {
      EXPECT_TRUE(Contains(batch.Out(), "1 file: 0 done, 0 failed, 1 stopped")) << c.name;
    }
  }
}

// Whether this test may run a program in a PID namespace of its own (as root, or where
// user namespaces are allowed).
bool PidNamespacesWork() {
  return std::system("/usr/bin/unshare --pid --fork --mount-proc /bin/true >/dev/null 2>&1") == 0;
}

// What a killed process left is removed by the next run in the folder, and only that:
// files that merely look like it stay, however old and whoever holds them open, and so
// does the temporary output of a run still writing, even where the next run cannot see
// that process (it runs in a PID namespace of its own, as sandboxed programs do).
TEST_F(BatchMode, TheNextRunRemovesOnlyWhatAKilledRunLeft) {
  const fs::path out = dir / "out";
  const std::string input = LongClip();
  for (const char* folder : {"live", "killed", "next"}) fs::create_directory(dir / folder);
  const auto waitForPartials = [&](size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (PartialFiles(out).size() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    return PartialFiles(out);
  };
  ChildProgram live({"--format", "flv", "--out", out, input}, dir / "live");
  const std::vector<std::string> writing = waitForPartials(1);
  ASSERT_EQ(writing.size(), 1u);
  live.Signal(SIGSTOP);  // still writing, however long the rest of the test takes
  std::vector<std::string> left;
  {
    ChildProgram killed({"--format", "flv", "--out", out, input}, dir / "killed");
    left = waitForPartials(2);
    ASSERT_EQ(left.size(), 2u);
    killed.Signal(SIGKILL);
    killed.Wait();
  }
  std::erase(left, writing.front());
  const auto aged = [&](const std::string& name) {
    std::ofstream(out / name) << "the user's";
    fs::last_write_time(out / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  };
  const std::vector<std::string> users = {".notes.backup.partial",    ".thesis.draft1.partial.docx",
                                          ".todo.backup.partial.txt", ".old.Ab12Cd.partial.flv",
                                          ".old.partial.flv",         ".held.Zz99Yy.partial.avi"};
  for (const std::string& name : users) aged(name);
  std::ofstream(out / ".new.Qq11Ww.partial.flv") << "being written";
  std::ifstream held(out / ".held.Zz99Yy.partial.avi");  // this process holds it open

  std::vector<std::string> launcher;
  if (PidNamespacesWork()) launcher = {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc"};
  const std::string avi = Copy(Fixture::Avi, "a.avi");
  // The batch mode and the engine command line sweep the folder alike.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--format", "flv", "--out", out, avi},
        std::vector<std::string>{"-i", avi, out / "b.flv"}}) {
    ChildProgram next(args, dir / "next", 0, launcher);
    ASSERT_EQ(next.Wait(), 0) << next.Err();
  }
  EXPECT_FALSE(fs::exists(out / left.front())) << "the killed run's goes";
  EXPECT_TRUE(fs::exists(out / writing.front())) << "the live run's stays";
  for (const std::string& name : users) EXPECT_EQ(ReadText(out / name), "the user's") << name;
  EXPECT_TRUE(fs::exists(out / ".new.Qq11Ww.partial.flv"));
  // Outputs carry no trace of having been temporary.
  for (const char* name : {"a.flv", "b.flv"}) {
    EXPECT_TRUE(ReadMediaFacts(out / name).opened) << name;
    EXPECT_LT(getxattr((out / name).c_str(), "user.flarovex.partial", nullptr, 0), 0) << name;
  }
  live.Signal(SIGCONT);
  live.Signal(SIGINT);
  EXPECT_EQ(live.Wait(), 130);
}

}  // namespace
