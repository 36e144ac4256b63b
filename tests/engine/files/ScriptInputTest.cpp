/*
 * Checks that the engine takes a script as input only in the exact form the task builder writes,
 * and what it then does with it. ScriptText produces that form, and each test writes scripts into
 * the fixture's folder. Bytes that differ in any way from the form, or a script file that cannot
 * be read as a plain file, make OpenInput fail with the same text a demuxer's invalid-data error
 * gives for the script's path. An accepted script opens the media file it names as the input, at
 * kScriptFrameRate, and start times, stream maps and output options then act on that file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/files/ScriptInput.h"
#include "media/OpenErrorText.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// The script the task builder writes for `media`, with `folder` as its plugin folder.
std::string ScriptText(const std::string& folder, const std::string& media) {
  // The folder is joined straight onto the plugin's file name, so a folder without its final slash
  // gives a different form. Both lines end in CRLF, the last one included, so the exact form ends
  // with "\r\n".
  return "LoadPlugin(\"" + folder + "DirectShowSource.dll\")\r\n" + "DirectShowSource(\"" + media +
         "\", fps=25, convertfps=true)\r\n";
}

// Binary mode keeps each CR and LF as written, which the byte-exact forms below rely on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ScriptInput : public EngineTest {
 protected:
  // Writes `bytes` as a script of the test's folder and returns its path.
  std::string Script(const std::string& name, const std::string& bytes) {
    // Each script gets a file of its own in the test's folder, so a failing case can be found by
    // its path.
    const std::string path = Out(name);
    WriteBytes(path, bytes);
    return path;
  }

  // Opens `input`, applies `options`, converts into `output`; "" or the failure.
  static std::string Convert(const std::string& input,
                             const std::vector<std::pair<std::string, std::string>>& options,
                             const std::string& output) {
    // A fresh task per call, so nothing set by an earlier case carries over. Options are handled
    // after the input is open, so they apply to the output, as on the command line.
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    if (!task.OpenInput(input)) return "input: " + task.LastError();
    for (const auto& [name, value] : options) task.HandleOption(name, value);
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    task.Start(false);
    // The "input:", "output:" and "run:" prefixes tell which step failed.
    if (task.ExceptionRaised()) return "run: " + task.ExceptionMessage();
    return "";
  }
};

TEST_F(ScriptInput, OnlyTheBuildersFormIsRead) {
  const std::string media = FixturePath(Fixture::RealMediaVbr).string();
  const std::string folder = "/opt/flarovex/";
  const std::string good = ScriptText(folder, media);
  // The DirectShowSource line alone, ending in CRLF: a script with no LoadPlugin line.
  const std::string secondLine = good.substr(good.find("\r\n") + 2);
  // A form that would be right but for its length: the plugin folder takes up the rest.
  auto padded = [&](size_t total) {
    // The shortest accepted form uses "/" as the folder, and the padding goes into the folder to
    // reach `total` bytes. For example, with a 100-byte shortest form and a total of 120, pad is
    // 20 and the folder is "/" plus 19 'a' and a final "/", 20 bytes longer. `total` must exceed
    // the shortest size.
    const size_t pad = total - ScriptText("/", media).size();
    return ScriptText("/" + std::string(pad, 'a').replace(pad - 1, 1, "/"), media);
  };
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    // Only the first occurrence changes, so "\r\n" edits touch only the first line break. A `from`
    // not found in `good` makes replace throw std::out_of_range.
    return text.replace(text.find(from), from.size(), to);
  };
  // A script naming another script, under either case of the extension, is a case of its own.
  const fs::path nested = Out("nested.avs");
  WriteBytes(nested, good);
  WriteBytes(Out("nested.AVS"), good);
  // A FIFO named as the media path: it exists but is not a regular file.
  ASSERT_EQ(mkfifo(Out("fifo").c_str(), 0600), 0);

  // The limit is exact: kMaxScriptBytes bytes pass and one more byte is refused. Extra blanks,
  // lines, letter case or another line ending all count as other text.
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {good, true},
      {ScriptText("/", media), true},
      {padded(kMaxScriptBytes), true},
      {padded(kMaxScriptBytes + 1), false},
      // Other text.
      {replaced("fps=25", "fps=30"), false},
      {replaced("fps=25, ", ""), false},
      {replaced("convertfps=true", "convertfps=false"), false},
      {replaced(", convertfps=true", ", convertfps=true, audio=false"), false},
      {replaced("LoadPlugin", "Import"), false},
      {replaced("DirectShowSource(", "AviSource("), false},
      {replaced("DirectShowSource.dll", "Other.dll"), false},
      {replaced("(\"/opt", "( \"/opt"), false},
      {replaced("fps=25, ", "fps=25,  "), false},
      {replaced("fps", "FPS"), false},
      {good + "Trim(0, 10)\r\n", false},
      {good + "\r\n", false},
      {good + " ", false},
      {"\xEF\xBB\xBF" + good, false},
      {" " + good, false},
      {replaced("\r\n", "\r\n\r\n"), false},
      {replaced("\r\n", "\n"), false},
      {good.substr(0, good.size() - 2), false},
      {good.substr(0, good.size() - 1), false},
      {secondLine, false},
      {"", false},
      // The plugin folder: absolute, with its final slash, plain.
      {ScriptText("opt/flarovex/", media), false},
      {ScriptText("/opt/flarovex", media), false},
      {ScriptText("", media), false},
      {ScriptText("/opt/\tflarovex/", media), false},
      {ScriptText("/opt/\"flarovex/", media), false},
      // The media path: one existing regular file, named by an absolute path.
      {ScriptText(folder, fs::relative(media, fs::current_path()).string()), false},
      {ScriptText(folder, fs::path(media).filename().string()), false},
      {ScriptText(folder, media + "\x01"), false},
      {ScriptText(folder, media + "\"\""), false},
      {ScriptText(folder, std::string(media).insert(1, 1, '\0')), false},
      {ScriptText(folder, Out("missing.rmvb")), false},
      {ScriptText(folder, "/dev/zero"), false},
      {ScriptText(folder, folder_.string()), false},
      {ScriptText(folder, folder_.string() + "/"), false},
      {ScriptText(folder, Out("fifo")), false},
      {ScriptText(folder, nested.string()), false},
      {ScriptText(folder, Out("nested.AVS")), false},
      {ScriptText(folder, "http://127.0.0.1:9/clip.rmvb"), false},
      {ScriptText(folder, "file:" + media), false},
      {ScriptText(folder, "pipe:0"), false},
      {ScriptText(folder, "concat:" + media + "|" + media), false},
  };
  // Numbers the script files case0.avs, case1.avs and so on, in table order.
  int n = 0;
  for (const auto& c : cases) {
    const std::string script = Script("case" + std::to_string(n++) + ".avs", c.text);
    SCOPED_TRACE(script);
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    // Acceptance must match the table both ways. An accepted form must also parse back to the very
    // media path it names.
    EXPECT_EQ(task.OpenInput(script), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(task.LastError(), "");
      EXPECT_EQ(ParseScript(c.text), media);
    } else {
      // Every refusal reads like an unreadable file. The message does not say which part of the
      // form was wrong.
      EXPECT_EQ(task.LastError(), OpenErrorText(script, AVERROR_INVALIDDATA));
    }
  }
}

TEST_F(ScriptInput, ScriptFilesThatCannotBeReadAreRefused) {
  const std::string good = ScriptText("/opt/", FixturePath(Fixture::RealMediaVbr).string());
  fs::create_directory(Out("folder.avs"));
  ASSERT_EQ(mkfifo(Out("fifo.avs").c_str(), 0600), 0);
  // The engine never waits for a writer, nor reads on into an endless device.
  ASSERT_EQ(symlink("/dev/zero", Out("zero.avs").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", Out("null.avs").c_str()), 0);
  // A missing file, a folder, a FIFO and links to endless or empty devices all get the
  // invalid-data refusal, and none of them blocks the open.
  for (const std::string name : {"missing.avs", "folder.avs", "fifo.avs", "zero.avs", "null.avs"}) {
    SCOPED_TRACE(name);
    TFFmpeg task;
    task.ResetEngine();
    EXPECT_FALSE(task.OpenInput(Out(name)));
    EXPECT_EQ(task.LastError(), OpenErrorText(Out(name), AVERROR_INVALIDDATA));
  }
  // Any case of the extension makes a script.
  for (const std::string name : {"upper.AVS", "mixed.aVs"}) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    // The extension's case does not matter, but such a script still goes through the strict form
    // check: the bad- copy with one extra CRLF is refused.
    EXPECT_TRUE(task.OpenInput(Script(name, good))) << name << ": " << task.LastError();
    TFFmpeg refused;
    refused.ResetEngine();
    EXPECT_FALSE(refused.OpenInput(Script("bad-" + name, good + "\r\n"))) << name;
  }
}

TEST_F(ScriptInput, OpensTheNamedFileAsItsOwnInput) {
  const std::string media = FixturePath(Fixture::RealMediaVbr).string();
  const std::string script = Script("clip.avs", ScriptText("/opt/", media));
  TFFmpeg direct;
  direct.ResetEngine();
  direct.SetLogLevel(-1);
  // The same file opened directly is the reference for the script's input.
  ASSERT_TRUE(direct.OpenInput(media)) << direct.LastError();
  engine.SetLogLevel(-1);
  ASSERT_TRUE(engine.OpenInput(script)) << engine.LastError();
  // The named file's streams, duration and picture, at the script's rate.
  const AVFormatContext* opened = engine.Input(0).Context();
  ASSERT_NE(opened, nullptr);
  // The input's URL is the named media file, not the script.
  EXPECT_EQ(std::string(opened->url), media);
  EXPECT_EQ(opened->nb_streams, direct.Input(0).Context()->nb_streams);
  EXPECT_EQ(engine.TotalOutputDurationMs(), direct.TotalOutputDurationMs());
  // A duration above zero, so the equal durations above cannot both be zero.
  EXPECT_GT(engine.TotalOutputDurationMs(), 1900);
  EXPECT_EQ(options().frameWidth, direct.Options().frameWidth);
  EXPECT_EQ(options().framePixelFormat, direct.Options().framePixelFormat);
  EXPECT_EQ(options().audioSampleRate, direct.Options().audioSampleRate);
  // Size, pixel format and sample rate match the direct open, but the frame rate is the script's.
  EXPECT_EQ(av_cmp_q(options().frameRate, kScriptFrameRate), 0);
}

// Converts a source at another rate through a script and checks the output: constant
// 25 fps with a picture for every 25th of a second, the audio as it was.
TEST_F(ScriptInput, ConvertsAtTheScriptsConstantRate) {
  // 3 seconds at 15 fps with 48 kHz AC-3: a rate the script must change.
  ClipSpec slow;
  slow.fileName = "slow.rmvb";
  slow.format = "rm";
  slow.videoCodec = "rv20";
  slow.frameRate = {15, 1};
  slow.audioCodec = "ac3";
  slow.sampleRateHz = 48'000;
  slow.audioBitRateBps = 192'000;
  slow.seconds = 3;
  const std::string slowPath = WriteClip(slow, folder_).string();
  ClipSpec ntsc;
  ntsc.fileName = "ntsc.mkv";
  // NTSC's fractional rate, with mono 22.05 kHz audio, also converted to the script's rate.
  ntsc.frameRate = {30000, 1001};
  ntsc.channels = 1;
  ntsc.sampleRateHz = 22'050;
  ntsc.audioCodec = "libmp3lame";
  const std::string ntscPath = WriteClip(ntsc, folder_).string();
  const std::string vbrPath = FixturePath(Fixture::RealMediaVbr).string();

  using O = std::vector<std::pair<std::string, std::string>>;
  const struct {
    std::string media;
    bool viaScript;
    O options;
    AVRational rate;  // of the output
  } cases[] = {
      {vbrPath, true, O{}, {25, 1}},
      {slowPath, true, O{}, {25, 1}},
      {slowPath, false, O{}, {15, 1}},  // read directly, the file keeps its own rate
      {slowPath, true, O{{"r", "30"}}, {30, 1}},
      {ntscPath, true, O{}, {25, 1}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The script's number is read before `out` increments n, so in<n>.avs and out<n>.avi share a
    // number.
    const std::string input =
        c.viaScript ? Script("in" + std::to_string(n) + ".avs", ScriptText("/opt/", c.media))
                    : c.media;
    const std::string out = Out("out" + std::to_string(n++) + ".avi");
    SCOPED_TRACE(out + " from " + input);
    O options = c.options;
    // The codecs go first, so a case's own options, such as "r", are handled after them.
    options.insert(options.begin(), {{"vcodec", "mpeg4"}, {"acodec", "pcm_s16le"}});
    ASSERT_EQ(Convert(input, options, out), "");
    const MediaFacts source = ReadMediaFacts(c.media);
    const MediaFacts facts = ReadMediaFacts(out);
    EXPECT_EQ(av_cmp_q(facts.frameRate, c.rate), 0)
        << facts.frameRate.num << "/" << facts.frameRate.den;
    // The sync may run up to a frame and a bit ahead before it drops one.
    const double sourceSeconds = source.videoFrames / av_q2d(source.frameRate);
    EXPECT_NEAR(facts.videoFrames, sourceSeconds * av_q2d(c.rate), 2)
        << source.videoFrames << " frames at " << av_q2d(source.frameRate);
    EXPECT_EQ(facts.sampleRate, source.sampleRate);
    EXPECT_EQ(facts.channels, source.channels);
    // The audio is converted to PCM, not retimed, so its length stays within 50 ms of the
    // source's.
    EXPECT_NEAR(facts.audioSeconds, source.audioSeconds, 0.05);
  }
}

TEST_F(ScriptInput, StartTimeAndStreamMapsWorkOnTheNamedFile) {
  const std::string media = FixturePath(Fixture::RealMediaVbr).string();
  const std::string script = Script("clip.avs", ScriptText("/opt/", media));
  engine.SetLogLevel(-1);
  // Set before OpenInput, so it applies to the input, which is the file the script names.
  engine.HandleOption("ss", "1");
  ASSERT_TRUE(engine.OpenInput(script)) << engine.LastError();
  // The maps use input 0's streams, which are the named file's video and audio.
  engine.HandleOption("map", "0.0");
  engine.HandleOption("map", "0.1");
  engine.HandleOption("vcodec", "mpeg4");
  engine.HandleOption("acodec", "pcm_s16le");
  ASSERT_TRUE(engine.OpenOutput(Out("late.avi"))) << engine.LastError();
  engine.Start(false);
  ASSERT_FALSE(engine.ExceptionRaised()) << engine.ExceptionMessage();
  const MediaFacts source = ReadMediaFacts(media);
  const MediaFacts facts = ReadMediaFacts(Out("late.avi"));
  EXPECT_EQ(av_cmp_q(facts.frameRate, kScriptFrameRate), 0);
  // Both streams start one second in, so each is one second shorter than the source.
  EXPECT_NEAR(facts.videoSeconds, source.videoSeconds - 1, 0.1);
  EXPECT_NEAR(facts.audioSeconds, source.audioSeconds - 1, 0.1);
}

// The builder names its own folder as the plugin folder and the user's file as it is,
// blanks and letters of any script included.
TEST_F(ScriptInput, TheBuildersScriptOfAnyPath) {
  // The program's own folder, with the final slash ScriptText needs, as the builder writes it.
  const std::string program = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  // Blanks, an apostrophe, accented, Cyrillic and CJK letters, and a "№" sign in both folder and
  // file name.
  const fs::path media = folder_ / "Mes vidéos d'été" / "Клип № 1 — 映画.rmvb";
  fs::create_directories(media.parent_path());
  fs::copy_file(FixturePath(Fixture::RealMediaVbr), media);
  const std::string script = Script("Задача 1.avs", ScriptText(program, media.string()));
  // The parsed path comes back byte for byte, with no escaping or normalising.
  EXPECT_EQ(ParseScript(ScriptText(program, media.string())), media.string());
  const std::string out = Out("résultat 1.avi");
  ASSERT_EQ(Convert(script, {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}, out), "");
  const MediaFacts source = ReadMediaFacts(media.string());
  const MediaFacts facts = ReadMediaFacts(out);
  EXPECT_EQ(facts.video, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(av_cmp_q(facts.frameRate, kScriptFrameRate), 0);
  // The source's seconds at 25 fps, with the same ±2 frame slack as the rate test.
  EXPECT_NEAR(facts.videoFrames, source.videoSeconds * 25, 2);
  EXPECT_EQ(facts.sampleRate, source.sampleRate);
  EXPECT_EQ(facts.channels, source.channels);
}

}  // namespace
