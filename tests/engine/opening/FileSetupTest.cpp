/*
 * Checks how input and output files are opened. OpenInput copies what it finds in an input (size,
 * rate, pixel and audio format, duration) into the engine's option state and rejects files it
 * cannot read or that are not plain local files. OpenOutput builds one stream setup per media
 * kind, or per stream matched by a map, from the pending option state, and each open consumes the
 * per-file options so the next file starts clean. Outputs are only prepared at open time: the
 * named file is not touched until the run, and FreeFiles removes the temporaries. Each failure
 * leaves a message in LastError and adds no file to the counts.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

class FileSetup : public EngineTest {
 protected:
  // Lists each output stream's codec type in stream order, so whole layouts can be compared in one
  // check.
  static std::vector<AVMediaType> StreamTypes(const OutputFile& output) {
    std::vector<AVMediaType> types;
    for (const OutputStreamSetup& s : output.streams) types.push_back(s.codec->codec_type);
    return types;
  }
};

TEST_F(FileSetup, OpenInputRecordsWhatItFound) {
  // A decoder name given before the input belongs to that input and is reset once the input is
  // opened.
  engine.HandleOption("vcodec", "mpeg4");
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi))) << engine.LastError();
  EXPECT_EQ(engine.InputFileCount(), 1);
  EXPECT_EQ(options().frameWidth, 320);
  EXPECT_EQ(options().frameHeight, 240);
  EXPECT_EQ(options().frameRate.num, 25);
  EXPECT_EQ(options().frameRate.den, 1);
  // The fixture has no sample aspect, so the aspect is 320 / 240, about 1.3333.
  EXPECT_NEAR(options().frameAspectRatio, 4.0 / 3, 1e-4);  // no sample aspect: width / height
  EXPECT_EQ(options().framePixelFormat, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(options().audioSampleRate, 44100);
  EXPECT_EQ(options().audioChannels, 2);
  // The two-second fixture gives about 2000 ms, within a tolerance of 100.
  EXPECT_NEAR(engine.TotalOutputDurationMs(), 2000, 100);
  // Consumed by the file: the next one starts clean.
  EXPECT_EQ(options().video.codecName, "");
  EXPECT_EQ(options().inputFormat, nullptr);
}

TEST_F(FileSetup, OpenInputReadsTheOtherFixtures) {
  const struct {
    Fixture fixture;
    AVRational rate;
    int sampleRate;
  } cases[] = {
      {Fixture::Mp4, {30000, 1001}, 48000},
      {Fixture::Film24, {24000, 1001}, 48000},
      {Fixture::RealMedia, {25, 1}, 44100},
      {Fixture::RealMediaVbr, {25, 1}, 44100},
  };
  // Each fixture uses a fresh engine so that one input's values cannot stand in for another's.
  for (const auto& c : cases) {
    TFFmpeg other;
    other.ResetEngine();
    ASSERT_TRUE(other.OpenInput(FixturePath(c.fixture))) << other.LastError();
    EXPECT_EQ(other.Options().frameRate.num, c.rate.num) << FixturePath(c.fixture);
    EXPECT_EQ(other.Options().frameRate.den, c.rate.den);
    EXPECT_EQ(other.Options().audioSampleRate, c.sampleRate);
    EXPECT_EQ(other.Options().framePixelFormat, AV_PIX_FMT_YUV420P);
  }
}

TEST_F(FileSetup, OpenInputFailures) {
  const std::string missing = Out("missing.avi");
  EXPECT_FALSE(engine.OpenInput(missing));
  // The error starts with the path, followed by the reason for the failure.
  EXPECT_EQ(engine.LastError(), missing + ": no such file or directory");

  const std::string junk = Out("junk.avi");
  std::ofstream(junk) << "this is not a media file at all, just some text";
  EXPECT_FALSE(engine.OpenInput(junk));
  EXPECT_EQ(engine.LastError(), junk + ": Unknown format");
  // Text that starts like an MP4's first box is no MP4 cut short.
  std::ofstream(junk) << std::string("\0\0\0\x10", 4) << "ftypisom and then some text";
  EXPECT_FALSE(engine.OpenInput(junk));
  EXPECT_EQ(engine.LastError(), junk + ": Unknown format");

  ClipSpec spec{.fileName = "cut.mp4"};
  spec.seconds = 1;
  const std::string cut = WriteClip(spec, folder_).string();
  // Cutting a one-second MP4 to half its size must give the specific "incomplete" message, not the
  // generic unknown-format one.
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  EXPECT_FALSE(engine.OpenInput(cut));
  EXPECT_EQ(engine.LastError(), cut +
                                    ": the file is incomplete: its index is missing (a download "
                                    "or copy that stopped early?)");

  engine.HandleOption("vcodec", "nosuchcodec");
  EXPECT_FALSE(engine.OpenInput(FixturePath(Fixture::Avi)));
  EXPECT_EQ(engine.LastError(), "Unknown decoder 'nosuchcodec'");
  EXPECT_EQ(options().video.codecName, "");  // freed on failure too
  // mp2 names an audio codec, so using it as a video decoder is a type error rather than an
  // unknown name.
  engine.HandleOption("vcodec", "mp2");
  EXPECT_FALSE(engine.OpenInput(FixturePath(Fixture::Avi)));
  EXPECT_EQ(engine.LastError(), "Invalid decoder type 'mp2'");
  // No failed open above adds an input.
  EXPECT_EQ(engine.InputFileCount(), 0);
}

// A network URL, the concat protocol, and a concat list naming another local file must each be
// refused, leaving no input opened.
TEST_F(FileSetup, InputsMayOnlyReadTheNamedLocalFile) {
  EXPECT_FALSE(engine.OpenInput("http://127.0.0.1:9/clip.avi"));
  EXPECT_FALSE(engine.OpenInput("concat:" + FixturePath(Fixture::Avi).string()));
  // A list that names another local file must not make the libraries open it.
  const std::string list = Out("list.ffconcat");
  // The file named in the list exists, so a refusal comes from the rule itself and not from a
  // missing file.
  fs::copy_file(FixturePath(Fixture::Avi), folder_ / "other.avi");
  std::ofstream(list) << "ffconcat version 1.0\nfile other.avi\n";
  engine.HandleOption("f", "concat");
  EXPECT_FALSE(engine.OpenInput(list));
  EXPECT_EQ(engine.InputFileCount(), 0);
}

// The total output duration takes the larger of its current value and an input's duration, and it
// is -1 when no input has a known duration.
TEST_F(FileSetup, TotalOutputDurationOnlyGrows) {
  // A QuickTime header that claims two hours.
  const std::string longMov = Out("long.mov");
  fs::copy_file(FixturePath(Fixture::Film24), longMov);
  {
    std::fstream file(longMov, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // Finds the movie header box by its four-letter type, and the offsets below are counted from
    // that tag.
    const auto mvhd = bytes.find("mvhd");
    ASSERT_NE(mvhd, std::string::npos);
    // With version 0, the tag is followed by 1 version byte, 3 flag bytes, and 32-bit creation and
    // modification times. That puts the timescale at +16 and the duration at +20.
    ASSERT_EQ(bytes[mvhd + 4], 0);  // version 0: 32-bit times
    // Reads a big-endian 32-bit value starting at the given offset.
    auto be32 = [&](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
             static_cast<uint8_t>(bytes[at + 1]) << 16 | static_cast<uint8_t>(bytes[at + 2]) << 8 |
             static_cast<uint8_t>(bytes[at + 3]);
    };
    const uint32_t timescale = be32(mvhd + 16);
    // The duration in timescale units is seconds times the timescale. For example, a timescale of
    // 600 gives 4,320,000 units.
    const uint32_t twoHours = timescale * 7200;
    file.seekp(mvhd + 20);
    // Writes the new duration most significant byte first, as the header stores it.
    for (int i = 3; i >= 0; --i) file.put(static_cast<char>((twoHours >> (8 * i)) & 0xFF));
  }
  const std::string longWav = longMov;
  // A preset 10,000 ms is below the two hours in the file, so it is raised to 7,200,000.
  engine.SetTotalOutputDurationMs(10000);
  ASSERT_TRUE(engine.OpenInput(longWav)) << engine.LastError();
  EXPECT_EQ(engine.TotalOutputDurationMs(), 7200000);

  TFFmpeg held;
  held.ResetEngine();
  // A preset 36,000,000 ms is above the file's two hours, so it is kept.
  held.SetTotalOutputDurationMs(36000000);
  ASSERT_TRUE(held.OpenInput(longWav));
  EXPECT_EQ(held.TotalOutputDurationMs(), 36000000);

  TFFmpeg unknown;
  unknown.ResetEngine();
  ASSERT_TRUE(unknown.OpenInput(FixturePath(Fixture::NoDuration))) << unknown.LastError();
  EXPECT_EQ(unknown.TotalOutputDurationMs(), -1);
}

// Without an extension or an "f" option no muxer can be chosen, and a missing folder fails at
// open. With "f avi" forced, a URL is still refused, and none of these adds an output.
TEST_F(FileSetup, OpenOutputNeedsAFormat) {
  const std::string name = Out("noextension");
  EXPECT_FALSE(engine.OpenOutput(name));
  EXPECT_EQ(engine.LastError(), "Unable to find a suitable output format for '" + name + "'");
  EXPECT_EQ(engine.OutputFileCount(), 0);

  EXPECT_FALSE(engine.OpenOutput(Out("no/such/folder/out.avi")));
  EXPECT_EQ(engine.LastError(),
            "Could not open '" + Out("no/such/folder/out.avi") + "': No such file or directory");
  EXPECT_EQ(engine.OutputFileCount(), 0);

  engine.HandleOption("f", "avi");
  EXPECT_FALSE(engine.OpenOutput("http://127.0.0.1:9/upload.avi"));
  EXPECT_EQ(engine.OutputFileCount(), 0);
}

// Stream kinds come from the muxer's default codecs, the input's streams, and the switches.
// Switches apply to one output only: "an" for b.avi is gone by c.avi.
TEST_F(FileSetup, OutputStreamKindsFollowFormatInputsAndSwitches) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> options;
    std::vector<AVMediaType> streams;
  } cases[] = {
      {"a.avi", {}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},
      {"a.mp3", {}, {AVMEDIA_TYPE_AUDIO}},  // an audio-only format
      {"b.mp3", {{"vcodec", "mjpeg"}}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},
      {"b.avi", {{"an", ""}}, {AVMEDIA_TYPE_VIDEO}},
      {"c.avi", {}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},  // "an" was consumed
      {"d.avi", {{"vn", ""}}, {AVMEDIA_TYPE_AUDIO}},
      {"e.flv", {{"vcodec", "copy"}}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},
  };
  for (const auto& c : cases) {
    // Options are applied just before each open, on the one engine that holds the single input.
    for (const auto& [name, value] : c.options) engine.HandleOption(name, value);
    ASSERT_TRUE(engine.OpenOutput(Out(c.name))) << c.name << ": " << engine.LastError();
    const OutputFile& output = engine.Output(engine.OutputFileCount() - 1);
    EXPECT_EQ(StreamTypes(output), c.streams) << c.name;
  }
  // Output 6 is e.flv, whose "vcodec copy" marks its video stream as copied and then leaves the
  // option state without copy.
  EXPECT_TRUE(engine.Output(6).streams[0].streamCopy);
  EXPECT_FALSE(options().video.streamCopy);
}

TEST_F(FileSetup, InputWithoutAudioGivesNoAudioStream) {
  // This fixture has no audio stream, so an AVI output gets video only despite the muxer's audio
  // default.
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::NoDuration)));
  ASSERT_TRUE(engine.OpenOutput(Out("video.avi")));
  EXPECT_EQ(StreamTypes(engine.Output(0)), std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO});
}

// Each option lands on the matching codec or stream field of the next output. The height is 144
// plus 16 of top padding, which gives 160. The time base is 1/15 from "r 15", and qscale 5 sets
// the qscale flag with a global quality of FF_QP2LAMBDA * 5.
TEST_F(FileSetup, StreamsTakeTheOptionState) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  engine.HandleOption("vcodec", "flv");
  engine.HandleOption("acodec", "libmp3lame");
  engine.HandleOption("s", "176x144");
  engine.HandleOption("padtop", "16");
  engine.HandleOption("r", "15");
  engine.HandleOption("gop", "30");
  engine.HandleOption("vb", "368000");
  engine.HandleOption("ab", "64000");
  engine.HandleOption("ar", "22050");
  engine.HandleOption("ac", "1");
  engine.HandleOption("alang", "eng");
  engine.HandleOption("qscale", "5");
  ASSERT_TRUE(engine.OpenOutput(Out("out.flv"))) << engine.LastError();
  const OutputFile& output = engine.Output(0);
  ASSERT_EQ(output.streams.size(), 2u);
  const AVCodecContext* video = output.streams[0].codec.get();
  EXPECT_EQ(video->codec_id, AV_CODEC_ID_FLV1);
  EXPECT_EQ(video->width, 176);
  EXPECT_EQ(video->height, 160);
  EXPECT_EQ(video->time_base.num, 1);
  EXPECT_EQ(video->time_base.den, 15);
  EXPECT_EQ(video->gop_size, 30);
  EXPECT_EQ(video->bit_rate, 368000);
  EXPECT_TRUE(video->flags & AV_CODEC_FLAG_QSCALE);
  EXPECT_EQ(video->global_quality, FF_QP2LAMBDA * 5);
  EXPECT_EQ(video->pix_fmt, AV_PIX_FMT_YUV420P);
  const AVCodecContext* audio = output.streams[1].codec.get();
  EXPECT_EQ(audio->codec_id, AV_CODEC_ID_MP3);
  EXPECT_EQ(audio->sample_rate, 22050);
  EXPECT_EQ(audio->ch_layout.nb_channels, 1);
  EXPECT_EQ(audio->bit_rate, 64000);
  const AVDictionaryEntry* language =
      lavu.av_dict_get(output.streams[1].stream->metadata, "language", nullptr, 0);
  ASSERT_NE(language, nullptr);
  EXPECT_STREQ(language->value, "eng");
  // The language goes into the audio stream's metadata and is then cleared from the option state.
  EXPECT_EQ(options().audio.language, "");
}

// Profile codec names resolve to library codec ids, and only the AMR-NB cases mark the audio
// stream with the adapter flag.
TEST_F(FileSetup, CodecNamesOfTheProfilesResolve) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  const struct {
    const char* vcodec;
    const char* acodec;
    const char* file;
    AVCodecID video;
    AVCodecID audio;
    bool amr;
  } cases[] = {
      {"wmv2x", "wmav2", "a.wmv", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2, false},
      {"mpeg4_qt", "libfaac", "a.mov", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, false},
      {"mpeg4", "mpeg4aac", "a.mp4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, false},
      {"mpeg4", "libamr_nb", "a.3gp", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AMR_NB, true},
      {"h263", "amr_nb", "b.3gp", AV_CODEC_ID_H263, AV_CODEC_ID_AMR_NB, true},
      {"libtheora", "vorbis", "a.ogg", AV_CODEC_ID_THEORA, AV_CODEC_ID_VORBIS, false},
  };
  for (const auto& c : cases) {
    engine.HandleOption("vcodec", c.vcodec);
    engine.HandleOption("acodec", c.acodec);
    ASSERT_TRUE(engine.OpenOutput(Out(c.file))) << c.file << ": " << engine.LastError();
    const OutputFile& output = engine.Output(engine.OutputFileCount() - 1);
    ASSERT_EQ(output.streams.size(), 2u);
    EXPECT_EQ(output.streams[0].codec->codec_id, c.video) << c.file;
    EXPECT_EQ(output.streams[1].codec->codec_id, c.audio) << c.file;
    EXPECT_EQ(output.streams[1].amrNbAdapter, c.amr) << c.file;
  }
  engine.HandleOption("acodec", "nosuch");
  EXPECT_FALSE(engine.OpenOutput(Out("bad.avi")));
  // Encoder errors carry the name of the stream step that failed, followed by the reason.
  EXPECT_EQ(engine.LastError(), "new_audio_stream fail: Unknown encoder 'nosuch'");
  engine.HandleOption("vcodec", "mp2");
  EXPECT_FALSE(engine.OpenOutput(Out("bad2.avi")));
  EXPECT_EQ(engine.LastError(), "new_video_stream fail: Invalid encoder type 'mp2'");
  // This override has two fields, while each entry in RateControlOverrideAndMatrices has three, so
  // parsing fails and the video stream cannot be set up.
  engine.HandleOption("rc_override", "1,2");
  EXPECT_FALSE(engine.OpenOutput(Out("bad3.avi")));
  EXPECT_EQ(engine.LastError(), "new_video_stream fail: error parsing rc_override");
}

// Options only some encoder or muxer has wait for the stream or file of that kind.
TEST_F(FileSetup, PrivateOptionsReachTheEncoderAndMuxerThatHaveThem) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  // HandleOption accepts a name when some encoder or muxer has it, and returns false only for a
  // name none has.
  EXPECT_TRUE(engine.HandleOption("crf", "31"));
  EXPECT_TRUE(engine.HandleOption("preset", "veryfast"));
  EXPECT_TRUE(engine.HandleOption("movflags", "+faststart"));
  EXPECT_FALSE(engine.HandleOption("no_encoder_has_this", "1"));
  engine.HandleOption("vcodec", "libx264");
  engine.HandleOption("acodec", "aac");
  ASSERT_TRUE(engine.OpenOutput(Out("a.mp4"))) << engine.LastError();
  const OutputFile& output = engine.Output(0);
  // Reads a private codec option as text, or returns "none" when the codec does not have it. The
  // library allocates the text, so it is freed after copying.
  auto privateOption = [](const AVCodecContext* codec, const char* name) {
    uint8_t* text = nullptr;
    if (lavu.av_opt_get(codec->priv_data, name, 0, &text) < 0) return std::string("none");
    std::string value(reinterpret_cast<char*>(text));
    lavu.av_free(text);
    return value;
  };
  // The float option comes back in the library's six-decimal text form.
  EXPECT_EQ(privateOption(output.streams[0].codec.get(), "crf"), "31.000000");
  EXPECT_EQ(privateOption(output.streams[0].codec.get(), "preset"), "veryfast");
  // Muxer options are kept in the output file's own dictionary and wait there until the muxer is
  // opened.
  const AVDictionaryEntry* flags =
      lavu.av_dict_get(output.muxerOptions.get(), "movflags", nullptr, 0);
  ASSERT_NE(flags, nullptr);
  EXPECT_STREQ(flags->value, "+faststart");
}

// "0:a" stands for every audio stream of input 0, "0:v:0" for its first video stream:
// the output gets one stream per stream they match, each with the file's codec.
TEST_F(FileSetup, MapsByMediaTypeMakeAStreamPerMatch) {
  // The input: video, audio, audio.
  const struct {
    const char* file;
    std::vector<const char*> maps;
    bool noVideo;
    std::vector<AVMediaType> streams;
    std::string error;
  } cases[] = {
      {"a.mkv",
       {"0:v:0", "0:a"},
       false,
       {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO},
       ""},
      {"b.mkv", {"0:a:1"}, false, {AVMEDIA_TYPE_AUDIO}, ""},
      {"c.mkv", {"0:v", "0:a"}, true, {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO}, ""},
      {"d.mkv", {"0:s"}, false, {}, ""},  // matches nothing
      {"e.mkv", {"1:a"}, false, {}, "Could not find input file #1"},
  };
  // Each case opens the fixture in a new engine, so maps and outputs from earlier cases are not
  // present.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TFFmpeg task;
    task.ResetEngine();
    ASSERT_TRUE(task.OpenInput(FixturePath(Fixture::TwoAudio)));
    for (const char* map : c.maps) task.HandleOption("map", map);
    // In c.mkv, "vn" removes what "0:v" matched, which leaves the two audio streams.
    if (c.noVideo) task.HandleOption("vn", "");
    task.HandleOption("acodec", "aac");
    if (!c.error.empty()) {
      EXPECT_FALSE(task.OpenOutput(Out(c.file)));
      EXPECT_EQ(task.LastError(), c.error);
      continue;
    }
    ASSERT_TRUE(task.OpenOutput(Out(c.file))) << task.LastError();
    EXPECT_EQ(StreamTypes(task.Output(0)), c.streams);
    // The stored maps are expanded to one per output stream, and every map ends with mediaType
    // '\0'.
    ASSERT_EQ(task.Options().streamMaps.size(), c.streams.size());
    for (const OutputStreamSetup& stream : task.Output(0).streams) {
      if (stream.codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        EXPECT_EQ(stream.codec->codec_id, AV_CODEC_ID_AAC);
      }
    }
    for (const TStreamMap& map : task.Options().streamMaps) EXPECT_EQ(map.mediaType, '\0');
  }
}

// rc_override entries are "start,end,q" separated by "/". A positive q sets qscale (2) with a
// quality factor of 1, and a negative q sets qscale 0 with the factor -q / 100: -50 gives 0.5. The
// intra matrix takes 64 comma-separated values, here 16 to 79.
TEST_F(FileSetup, RateControlOverrideAndMatrices) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  engine.HandleOption("rc_override", "0,10,2/20,30,-50");
  std::string matrix;
  for (int i = 0; i < 64; ++i) matrix += (i ? "," : "") + std::to_string(16 + i);
  engine.HandleOption("intra_matrix", matrix);
  ASSERT_TRUE(engine.OpenOutput(Out("rc.avi"))) << engine.LastError();
  const AVCodecContext* video = engine.Output(0).streams[0].codec.get();
  ASSERT_EQ(video->rc_override_count, 2);
  EXPECT_EQ(video->rc_override[0].qscale, 2);
  EXPECT_FLOAT_EQ(video->rc_override[0].quality_factor, 1.0f);
  EXPECT_EQ(video->rc_override[1].start_frame, 20);
  EXPECT_EQ(video->rc_override[1].qscale, 0);
  EXPECT_FLOAT_EQ(video->rc_override[1].quality_factor, 0.5f);
  ASSERT_NE(video->intra_matrix, nullptr);
  EXPECT_EQ(video->intra_matrix[63], 79);
}

// Opening outputs creates a hidden temporary beside each target and leaves the named paths alone,
// including an existing empty file and a symlink to it. FreeFiles removes the temporaries and both
// file lists.
TEST_F(FileSetup, OutputsTouchNoFileOfTheirNameBeforeTheRun) {
  ASSERT_TRUE(engine.OpenInput(FixturePath(Fixture::Avi)));
  // An empty file of the user's, and a link to it, as output names.
  std::ofstream(Out("users.avi")).close();
  fs::create_symlink(Out("users.avi"), Out("link.avi"));
  for (const char* name : {"new.avi", "users.avi", "link.avi"})
    ASSERT_TRUE(engine.OpenOutput(Out(name))) << engine.LastError();
  EXPECT_FALSE(fs::exists(Out("new.avi")));
  int temporary = 0;
  for (const auto& entry : fs::directory_iterator(folder_))
    temporary += entry.path().filename().string().starts_with(".");
  // Each entry whose name starts with "." counts as one temporary, so three outputs give three.
  EXPECT_EQ(temporary, 3);  // one each, in the target's folder
  engine.FreeFiles();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  // Only the user's file and the link remain, and new.avi is never created.
  EXPECT_EQ(left, (std::vector<std::string>{"link.avi", "users.avi"}));
  EXPECT_TRUE(fs::is_symlink(Out("link.avi")));
  EXPECT_EQ(fs::file_size(Out("users.avi")), 0u);
  EXPECT_EQ(engine.OutputFileCount(), 0);
  EXPECT_EQ(engine.InputFileCount(), 0);
}

}  // namespace
