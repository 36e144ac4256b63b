#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/adding/FileAdding.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "tasks/TaskBuilder.h"
#include "tests/engine/FirstPicture.h"
#include "tests/fixtures/FileText.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/profiles/ChooseFormat.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.LoadLibraries("", true)) << component.LastError();
    component.SetLogLevel(llQuiet);
    ShowWholeCatalogue(settings.model);
    Format("FLV - Flash Flv Video (*.flv)");
    fs::create_directory(out.Path() / "out");
    settings.OutputFolder = out / "out";
  }

  void Format(const char* caption) {
    Choose(settings.model, caption);
    ApplyQualityPreset(settings.model);
  }

  // A copy of a fixture named `name` in the scratch folder, listed as an entry.
  int Add(Fixture fixture, const std::string& name, bool checked = true) {
    const std::string path = out / name;
    if (!fs::exists(path)) fs::copy_file(FixturePath(fixture), path);
    return AddPath(path, checked);
  }
  int AddPath(const std::string& path, bool checked = true) {
    const int index = AddFileEntry(list, component.Probe(), path, settings.model.OutputLabel, '.');
    list.SetChecked(index, checked);
    return index;
  }

  // The next step's task, after the previous one's; the component is emptied first, as
  // the driver does before each step.
  BuiltTask Build() {
    component.StopConversion();
    component.ClearAllTasks();
    const BuiltTask task =
        BuildNextTask(TaskBuilderContext{component, list, settings, "/opt/flarovex/",
                                         out / "scripts/", false, claimed},
                      previous);
    previous = task.entry;
    return task;
  }

  // Builds the next task and runs it to its end: its output, or the engine's reason for
  // a failure.
  struct Converted {
    std::string output;
    std::string failure;
  };
  Converted Convert() {
    const BuiltTask task = Build();
    if (task.outcome != BuildOutcome::HandedOver) return {"", "not handed over: " + task.reason};
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    std::string failure;
    component.SetOnTerminate([&](int index, bool, bool exception, const std::string& message) {
      std::lock_guard lock(mutex);
      if (index >= 0 && exception) failure = message.empty() ? "failed" : message;
      if (index < 0) over = true;
      ended.notify_all();
    });
    component.StartConversion(1);
    {
      std::unique_lock lock(mutex);
      if (!ended.wait_for(lock, 300s, [&] { return over; })) failure = "did not end";
    }
    component.SetOnTerminate({});
    return {task.outputPath, failure};
  }

  // A clip written for the test, listed as an entry.
  void AddClip(const ClipSpec& spec) { AddPath(WriteClip(spec, out.Path()).string()); }

  VUDozuvEVA component;
  FileList list;
  ConversionSettings settings;
  int previous = -1;
  std::vector<std::string> claimed;  // the outputs of tasks converting meanwhile
  ScratchFolder out;
};

TEST_F(Builder, WalksOverUncheckedEntries) {
  Add(Fixture::Avi, "a.avi");
  Add(Fixture::Avi, "b.avi", false);
  Add(Fixture::Avi, "c.avi");

  BuiltTask task = Build();
  EXPECT_EQ(task.entry, 0);
  EXPECT_EQ(task.outcome, BuildOutcome::HandedOver);
  EXPECT_EQ(component.TaskCount(), 1) << "queued; the driver starts it";
  EXPECT_EQ(task.outputPath, out / "out/a.flv");
  EXPECT_FALSE(task.lastEntry);

  task = Build();
  EXPECT_EQ(task.entry, 2);
  EXPECT_EQ(task.outcome, BuildOutcome::HandedOver);
  EXPECT_EQ(component.TaskInputOptions(0).FileName, out / "c.avi");
  EXPECT_TRUE(task.lastEntry);
  EXPECT_TRUE(task.reason.empty());
}

TEST_F(Builder, NothingLeftAfterTheLastCheckedEntry) {
  Add(Fixture::Avi, "a.avi");
  Add(Fixture::Avi, "b.avi", false);
  Add(Fixture::Avi, "c.avi", false);
  Build();

  const BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::NothingLeft);
  EXPECT_EQ(task.entry, 2);
  EXPECT_TRUE(task.lastEntry);
  EXPECT_EQ(component.TaskCount(), 0);
}

// The list's probe found the pictures' facts when the file was added; the builder takes
// them from the entry as values and reads the file only for an entry that was never
// probed (one restored from a kept list).
TEST_F(Builder, TheSourcesFactsComeFromTheList) {
  const int film = Add(Fixture::Film24, "film.mov");  // 24000/1001 in the file
  ASSERT_TRUE(list.At(film).Probed);
  settings.model.ComboVideoFramerate.SelectText("Auto");
  SourceVideo told = *list.At(film).Video;
  told.nominalRate = told.averageRate = {25, 1};
  list.SetSourceVideo(film, told);
  Build();
  TOutputOptions o = component.TaskOutputOptions(0);
  EXPECT_EQ(std::make_pair(o.FrameRateNum, o.FrameRateDen), std::make_pair(25, 1));

  FileEntry restored = list.At(film);
  restored.Probed = false;
  restored.Video.reset();
  list.Clear();
  list.Add(restored);
  previous = -1;
  Build();
  o = component.TaskOutputOptions(0);
  EXPECT_EQ(std::make_pair(o.FrameRateNum, o.FrameRateDen), std::make_pair(24000, 1001));
}

TEST_F(Builder, RecordsFromTheSettingsAndTheEntry) {
  const int film = Add(Fixture::Film24, "film.mov");  // 352x288, 2 s
  const int raw = Add(Fixture::NoDuration, "raw.m4v");
  ASSERT_EQ(list.At(raw).Text(Column::Duration), "Unknown");
  settings.VolumeValue = 450;

  settings.model.ComboVideoFramerate.SelectText("Auto");
  Build();
  TOutputOptions o = component.TaskOutputOptions(0);
  EXPECT_EQ(list.At(film).Text(Column::VideoSize), "352x288");
  EXPECT_EQ(o.AspectRatio, "1.2222");
  // "Auto": the source's, as a number
  EXPECT_EQ(std::make_pair(o.FrameRateNum, o.FrameRateDen), std::make_pair(24000, 1001));
  EXPECT_EQ(o.FrameRate, "");
  EXPECT_EQ(o.AudioVolume, 450);
  EXPECT_EQ(o.RecordingTime, -1) << "a known length is converted whole";
  EXPECT_EQ(o.VideoCodec, "flv");
  EXPECT_EQ(component.TaskInputOptions(0).StartTime, 0);

  settings.model.ComboVideoFramerate.SelectText("29.97 fps");
  settings.model.ComboAspectRatio.SelectRow(2);
  // Without bars the frame keeps its size and carries the chosen shape.
  settings.model.ComboLetterBox.SelectText("None");
  Build();
  o = component.TaskOutputOptions(0);
  EXPECT_EQ(std::make_pair(o.FrameRateNum, o.FrameRateDen), std::make_pair(2997, 100));
  EXPECT_EQ(o.AspectRatio, "16:9");
  EXPECT_EQ(o.RecordingTime, 36'000'000);
}

TEST_F(Builder, NamesOutputsBesideExistingFiles) {
  Format("MP4 - MPEG4 Video (*.mp4)");
  settings.KeepDatesAndTags = false;
  Add(Fixture::Avi, "movie.avi");
  std::ofstream(out / "out/movie.mp4") << "old";
  std::ofstream(out / "out/movie-1.mp4") << "old";

  EXPECT_EQ(Build().outputPath, out / "out/movie-2.mp4");
  // A name taken while the task runs is kept too: the engine numbers its output on.
  EXPECT_EQ(component.TaskOutputOptions(0).ExtOptions, "n\nstopped=remove");

  settings.OverwriteExisting = true;
  previous = -1;
  EXPECT_EQ(Build().outputPath, out / "out/movie.mp4");
  EXPECT_EQ(component.TaskOutputOptions(0).ExtOptions, "stopped=remove");
}

// Tasks converting at once write their outputs at their ends: a name given to one of them
// is not free for the next, whether or not existing files may be replaced.
TEST_F(Builder, NamesGivenToTasksConvertingAreNotGivenAgain) {
  fs::create_directories(out.Path() / "a");
  fs::create_directories(out.Path() / "b");
  Add(Fixture::Avi, "a/clip.avi");
  Add(Fixture::Avi, "b/clip.avi");
  Add(Fixture::Mp3, "clip.mp3");
  for (bool overwrite : {false, true}) {
    settings.OverwriteExisting = overwrite;
    previous = -1;
    claimed.clear();
    for (const char* expected : {"out/clip.flv", "out/clip-1.flv", "out/clip-2.flv"}) {
      const BuiltTask task = Build();
      EXPECT_EQ(task.outputPath, out / expected) << overwrite;
      claimed.push_back(task.outputPath);
    }
  }
  // Once a task has ended its name is no longer claimed: with overwriting it is replaced.
  claimed = {out / "out/clip-1.flv"};
  previous = -1;
  EXPECT_EQ(Build().outputPath, out / "out/clip.flv");
}

// The engine's further options: keeping existing files, what a stopped task's file
// becomes (never a cut-short file under the normal name), and the source's tags.
TEST_F(Builder, KeepsTheSourcesTagsWhenAsked) {
  Add(Fixture::Avi, "clip.avi");
  const struct {
    bool overwrite, keep, keepPart;
    const char* options;
  } cases[] = {
      {false, true, false, "n\nstopped=remove\nmap_meta_data=0:0"},
      {true, true, false, "stopped=remove\nmap_meta_data=0:0"},
      {false, false, false, "n\nstopped=remove"},
      {true, false, false, "stopped=remove"},
      {false, false, true, "n\nstopped=mark"},
      {true, true, true, "stopped=mark\nmap_meta_data=0:0"},
  };
  for (const auto& c : cases) {
    settings.OverwriteExisting = c.overwrite;
    settings.KeepDatesAndTags = c.keep;
    settings.KeepStoppedPart = c.keepPart;
    previous = -1;
    ASSERT_EQ(Build().outcome, BuildOutcome::HandedOver);
    EXPECT_EQ(component.TaskOutputOptions(0).ExtOptions, c.options)
        << c.overwrite << c.keep << c.keepPart;
  }
}

TEST_F(Builder, OverwritingNeverNamesTheInput) {
  Format("MP4 - MPEG4 Video (*.mp4)");
  settings.OverwriteExisting = true;
  const std::string source = out / "movie.mp4";
  fs::copy_file(FixturePath(Fixture::Mp4), source);
  const uintmax_t size = fs::file_size(source);
  fs::create_symlink(source, out / "out/linked.mp4");
  fs::create_hard_link(source, out / "out/hard.mp4");

  const struct {
    std::string folder, input, expected;
  } cases[] = {
      // The input itself, its output folder being its own folder.
      {out.Path().string(), source, out / "movie-1.mp4"},
      // The name it would get is a link to the input, or the input under a second name.
      {out / "out", out / "out/linked.mp4", out / "out/linked-1.mp4"},
      {out / "out", out / "out/hard.mp4", out / "out/hard-1.mp4"},
  };
  for (const auto& c : cases) {
    settings.OutputFolder = c.folder;
    list.Clear();
    AddPath(c.input);
    previous = -1;
    const BuiltTask task = Build();
    EXPECT_EQ(task.outputPath, c.expected) << c.input;
    component.StopConversion();
    component.ClearAllTasks();
    EXPECT_EQ(fs::file_size(source), size) << c.input;
  }
}

// A name the output folder cannot take (the source's, with a longer extension) gives way
// before converting, as the temporary file's does, never inside a character: the output
// is written under it instead of failing once converted.
TEST_F(Builder, ANameTooLongForTheFolderIsShortened) {
  Format("WebM - VP9 Video (*.webm)");
  std::string wide = "aa";  // then 3-byte characters, so that a cut must find one's start
  while (wide.size() + 3 <= 251) wide += "\xe2\x82\xac";  // the euro sign
  const struct {
    std::string stem, written;  // the source's, and the output's
  } cases[] = {
      {std::string(251, 'a'), std::string(250, 'a')},
      {wide, wide.substr(0, 248)},
  };
  for (bool overwrite : {false, true}) {
    settings.OverwriteExisting = overwrite;
    for (const auto& c : cases) {
      list.Clear();
      Add(Fixture::Avi, c.stem + ".avi");
      previous = -1;
      const Converted converted = Convert();
      EXPECT_EQ(converted.failure, "") << c.stem.size() << overwrite;
      EXPECT_EQ(converted.output, out / ("out/" + c.written + ".webm")) << overwrite;
      EXPECT_EQ(ReadMediaFacts(converted.output).videoFrames, 50);
      fs::remove(converted.output);
    }
  }
}

// On Linux a blank is part of a name: "clip.avi " and "out " name other files than
// "clip.avi" and "out", and the builder must not trim them into those.
TEST_F(Builder, NamesAreUsedAsTheyAre) {
  fs::create_directory(out.Path() / "out ");
  Add(Fixture::Avi, "clip.avi");
  Add(Fixture::Mp3, "clip.avi ");
  const struct {
    std::string folder;
    int entry;
    std::string input, output;
  } cases[] = {
      {out / "out ", 1, out / "clip.avi ", out / "out /clip.flv"},
      {out / "out", 0, out / "clip.avi", out / "out/clip.flv"},
  };
  for (const auto& c : cases) {
    settings.OutputFolder = c.folder;
    previous = c.entry - 1;
    const BuiltTask task = Build();
    EXPECT_EQ(task.outcome, BuildOutcome::HandedOver) << task.reason;
    EXPECT_EQ(component.TaskInputOptions(0).FileName, c.input);
    EXPECT_EQ(task.outputPath, c.output);
  }
}

// Beside the source: the input's folder, with the same name rules, and never the input.
TEST_F(Builder, SavesNextToTheSource) {
  Format("MP4 - MPEG4 Video (*.mp4)");
  settings.SaveNextToSource = true;
  fs::create_directory(out.Path() / "clips");
  const std::string source = out / "clips/movie.mp4";
  fs::copy_file(FixturePath(Fixture::Mp4), source);
  fs::copy_file(FixturePath(Fixture::Avi), out / "clips/talk.avi");
  AddPath(source);
  AddPath(out / "clips/talk.avi");
  std::ofstream(out / "clips/talk.mp4") << "old";

  for (bool overwrite : {false, true}) {
    settings.OverwriteExisting = overwrite;
    previous = -1;
    EXPECT_EQ(Build().outputPath, out / "clips/movie-1.mp4") << overwrite;
    EXPECT_EQ(Build().outputPath, out / (overwrite ? "clips/talk.mp4" : "clips/talk-1.mp4"));
  }
}

TEST_F(Builder, WrapsRealMediaVbrInAScript) {
  Format("MP4 - MPEG4 Video (*.mp4)");
  const std::string input = out / "clip.RMVB";
  fs::copy_file(FixturePath(Fixture::RealMediaVbr), input);
  AddPath(input);

  const BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::HandedOver) << task.reason;
  EXPECT_TRUE(task.scriptInput);
  EXPECT_EQ(task.inputPath, out / "scripts/r.avs");
  EXPECT_EQ(component.TaskInputOptions(0).FileName, out / "scripts/r.avs");
  EXPECT_EQ(task.outputPath, out / "out/clip.mp4");
  EXPECT_EQ(ReadText(out / "scripts/r.avs"),
            "LoadPlugin(\"/opt/flarovex/DirectShowSource.dll\")\r\n"
            "DirectShowSource(\"" +
                input + "\", fps=25, convertfps=true)\r\n");

  // The next call clears the scripts of earlier tasks first.
  std::ofstream(out / "scripts/r-1.avs") << "stale";
  previous = -1;
  Build();
  EXPECT_FALSE(fs::exists(out / "scripts/r-1.avs"));
  EXPECT_TRUE(fs::exists(out / "scripts/r.avs"));
}

TEST_F(Builder, AScriptThatCannotBeWrittenFailsTheEntryOnly) {
  const std::string quoted = out / "say \"hi\".rmvb";
  fs::copy_file(FixturePath(Fixture::RealMediaVbr), quoted);
  AddPath(quoted);
  Add(Fixture::Avi, "next.avi");

  BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Failed);
  EXPECT_NE(task.reason.find("double quote"), std::string::npos);
  EXPECT_FALSE(task.lastEntry);
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(fs::is_empty(out / "scripts"));

  // A script folder others could change is refused, and the walk goes on.
  chmod((out / "scripts").c_str(), 0777);
  list.Clear();
  Add(Fixture::RealMediaVbr, "clip.rmvb");
  Add(Fixture::Avi, "next.avi");
  previous = -1;
  task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Failed);
  EXPECT_NE(task.reason.find("open to others"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(out / "scripts"));
  task = Build();
  EXPECT_EQ(task.entry, 1);
  EXPECT_EQ(task.outcome, BuildOutcome::HandedOver);
}

TEST_F(Builder, AnInputTheEngineCannotOpen) {
  const std::string junk = out / "junk.avi";
  std::ofstream(junk) << "not media";
  AddPath(junk);
  Add(Fixture::Avi, "last.avi");

  BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Refused);
  EXPECT_NE(task.reason.find("Unknown format"), std::string::npos);
  EXPECT_EQ(task.outputPath, out / "out/junk.flv");
  EXPECT_EQ(component.TaskCount(), 0);

  list.Clear();
  Add(Fixture::Avi, "first.avi");
  AddPath(junk);
  previous = -1;
  Build();
  task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Refused);
  EXPECT_TRUE(task.lastEntry);
  EXPECT_EQ(component.TaskCount(), 0);
}

TEST_F(Builder, AnOutputTheEngineRefusesIsDeleted) {
  settings.model.ComboVideoSize.SetItems(std::vector<std::string_view>{"641 x 480"});
  settings.model.ComboVideoSize.SelectRow(0);
  Add(Fixture::Avi, "odd.avi");
  Add(Fixture::Avi, "next.avi");

  const BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Refused);
  EXPECT_EQ(component.TaskCount(), 0) << "the refused task is deleted";
  EXPECT_NE(task.reason.find("multiple of 2"), std::string::npos);
  EXPECT_FALSE(task.lastEntry);
}

// The task queued before the box was read is dropped: nothing runs, and no end of a task
// comes to mark the failed entry otherwise.
TEST_F(Builder, ABoxThatDoesNotReadFailsTheEntry) {
  std::atomic<int> ends{0};
  component.SetOnTerminate([&](int, bool, bool, const std::string&) { ++ends; });
  settings.model.ComboSamplingRate.SetItems(std::vector<std::string_view>{"many Hz"});
  settings.model.ComboSamplingRate.SelectRow(0);
  Add(Fixture::Avi, "a.avi");

  const BuiltTask task = Build();
  EXPECT_EQ(task.outcome, BuildOutcome::Failed);
  EXPECT_NE(task.reason.find("many Hz"), std::string::npos);
  EXPECT_TRUE(task.lastEntry);
  EXPECT_EQ(component.TaskCount(), 0);
  component.StartConversion(1);
  component.ClearAllTasks();
  EXPECT_EQ(ends, 0);
}

// Where the picture lies in a converted file's first picture, and the white square of a
// CornerMarker source in it.
struct Picture {
  struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // -1: none
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    void Take(int x, int y) {
      if (left < 0 || x < left) left = x;
      if (top < 0) top = y;
      right = std::max(right, x);
      bottom = y;
    }
  };
  int width = 0, height = 0;
  Box area;    // the source's grey and white, without the black bars
  Box marker;  // the white square
};

Picture ReadPicture(const std::string& path) {
  Picture picture;
  const FramePtr frame = FirstPicture(path);
  if (!frame) return picture;
  picture.width = frame->width;
  picture.height = frame->height;
  for (int y = 0; y < frame->height; ++y) {
    const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      if (row[x] > 64) picture.area.Take(x, y);
      if (row[x] > 200) picture.marker.Take(x, y);
    }
  }
  return picture;
}

double Rate(AVRational rate) {
  return rate.den == 0 ? 0 : static_cast<double>(rate.num) / rate.den;
}

// A DVD stored 720x576 and shown at 16:9 keeps its shape in a phone's QCIF frame: with
// bars as a 176x98 picture in square pixels, without them as a frame the player shows
// at 16:9.
TEST_F(Builder, AnAnamorphicDvdKeepsItsShape) {
  ClipSpec spec{.fileName = "dvd.mkv",
                .videoCodec = "mpeg2video",
                .width = 720,
                .height = 576,
                .audioCodec = ""};
  spec.seconds = 0.2;
  spec.pictures = ClipSpec::Pictures::CornerMarker;
  spec.sampleAspect = {64, 45};
  AddClip(spec);
  Format("3GP - Mobile Video Format (*.3gp)");

  ASSERT_EQ(settings.model.ComboLetterBox.Text(), "LetterBox") << "bars by default";
  Converted converted = Convert();
  ASSERT_EQ(converted.failure, "");
  Picture picture = ReadPicture(converted.output);
  EXPECT_EQ(picture.width, 176);
  EXPECT_EQ(picture.height, 144);
  EXPECT_EQ(picture.area.left, 0);
  EXPECT_EQ(picture.area.Width(), 176);
  EXPECT_NEAR(picture.area.Height(), 98, 2);
  EXPECT_NEAR(picture.area.top, 22, 2);
  // The square of the source is square in the output's square pixels.
  EXPECT_NEAR(picture.marker.Width(), picture.marker.Height(), 2);
  EXPECT_NEAR(Rate(ReadMediaFacts(converted.output).sampleAspect), 1.0, 0.01);

  settings.model.ComboLetterBox.SelectText("None");
  previous = -1;
  converted = Convert();
  ASSERT_EQ(converted.failure, "");
  picture = ReadPicture(converted.output);
  EXPECT_EQ(picture.area.Width(), 176);
  EXPECT_EQ(picture.area.Height(), 144);
  const double pixel = Rate(ReadMediaFacts(converted.output).sampleAspect);
  EXPECT_NEAR(176 * pixel / 144, 16.0 / 9, 0.02);
  EXPECT_NEAR(picture.marker.Width() * pixel, picture.marker.Height(), 3);
}

// A phone clip stored lying on its side comes out upright, between bars, in a device's
// landscape frame, at the phone's rate.
TEST_F(Builder, APortraitPhoneClipStandsUprightBetweenBars) {
  ClipSpec spec{.fileName = "phone.mp4",
                .width = 320,
                .height = 240,
                .frameRate = {30000, 1001},
                .audioCodec = ""};
  spec.seconds = 0.3;
  spec.pictures = ClipSpec::Pictures::CornerMarker;
  spec.rotationDegrees = 90;
  AddClip(spec);
  ASSERT_EQ(list.At(0).Text(Column::VideoSize), "240x320");
  Format("iPhone (*.mp4)");

  const Converted converted = Convert();
  ASSERT_EQ(converted.failure, "");
  const Picture picture = ReadPicture(converted.output);
  EXPECT_EQ(picture.width, 480);
  EXPECT_EQ(picture.height, 320);
  // 3:4 at 320 rows is 240 wide, with 120 on each side.
  EXPECT_NEAR(picture.area.Width(), 240, 2);
  EXPECT_EQ(picture.area.Height(), 320);
  EXPECT_NEAR(picture.area.left, 120, 2);
  // The marker in the top left corner of the upright picture, a quarter of its width.
  EXPECT_LE(picture.marker.left - picture.area.left, 1);
  EXPECT_LE(picture.marker.top, 1);
  EXPECT_NEAR(picture.marker.Width(), 60, 3);
  EXPECT_NEAR(picture.marker.Height(), 60, 3);
  EXPECT_NEAR(Rate(ReadMediaFacts(converted.output).frameRate), 30000.0 / 1001, 0.001);
}

// A size names the long and the short side: the frame stands as the source does, the
// picture filling its width; a device keeps its frame.
TEST_F(Builder, SizesFollowTheSourcesOrientation) {
  const struct {
    const char* name;
    int rotation;  // of the 320x240 source
    const char* format;
    const char* size;   // chosen, or none for the format's own
    int width, height;  // of the output
  } cases[] = {
      {"portrait", 90, "MP4 - H.264 Video (*.mp4)", "640 x 360", 360, 640},
      {"landscape", 0, "MP4 - H.264 Video (*.mp4)", "640 x 360", 640, 360},
      {"portrait, older format", 270, "AVI - Audio Video Interleave (*.avi)", "320 x 240 (VGA)",
       240, 320},
      {"portrait, device", 90, "iPhone (*.mp4)", nullptr, 480, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClipSpec spec{
        .fileName = std::string(c.name) + ".mp4", .width = 320, .height = 240, .audioCodec = ""};
    spec.seconds = 0.2;
    spec.rotationDegrees = c.rotation;
    AddClip(spec);
    Format(c.format);
    if (c.size != nullptr) settings.model.ComboVideoSize.SelectText(c.size);
    ASSERT_EQ(c.size == nullptr || settings.model.ComboVideoSize.Text() == c.size, true);
    const Converted converted = Convert();
    ASSERT_EQ(converted.failure, "");
    const Picture picture = ReadPicture(converted.output);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

// Whatever the source carries, a device's sound has the Channels box's count.
TEST_F(Builder, FiveOneSoundReachesDevicesAsStereo) {
  ClipSpec spec{.fileName = "surround.mp4",
                .width = 160,
                .height = 120,
                .audioCodec = "aac",
                .sampleRateHz = 48'000,
                .channels = 6};
  spec.seconds = 0.3;
  AddClip(spec);
  for (const char* caption : {"iPhone (*.mp4)", "iPod (*.mp4)", "iPod Touch (*.mp4)",
                              "PSP Video (*.mp4)", "Archos AV500/GMini402 (*.avi)"}) {
    SCOPED_TRACE(caption);
    Format(caption);
    previous = -1;
    const Converted converted = Convert();
    ASSERT_EQ(converted.failure, "");
    EXPECT_EQ(ReadMediaFacts(converted.output).channels, 2);
  }
}

// "Auto" keeps a 29.97 source at 29.97 (the old rule made it 25, dropping every sixth
// picture), and a source whose pictures last unequally long at its average.
TEST_F(Builder, AutoKeepsTheSourcesRate) {
  ClipSpec spec{.fileName = "ntsc.mp4",
                .width = 160,
                .height = 120,
                .frameRate = {30000, 1001},
                .audioCodec = ""};
  spec.seconds = 1;
  AddClip(spec);
  ClipSpec screen{.fileName = "screen.mp4",
                  .width = 160,
                  .height = 120,
                  .frameRate = {60, 1},
                  .audioCodec = ""};
  screen.seconds = 1.5;
  screen.variableRate = true;
  AddClip(screen);
  TVideoStreamInfo source;
  ASSERT_TRUE(component.Probe().Open(out / "screen.mp4"));
  component.Probe().GetVideoInfo(source);
  ASSERT_DOUBLE_EQ(source.FrameRateNum * 1.0 / source.FrameRateDen, 60) << "stamps lie on 60";
  const double average = source.AverageRateNum * 1.0 / source.AverageRateDen;
  ASSERT_NEAR(average, 40, 0.5) << "two pictures in three frame times";
  component.Probe().Close();

  const struct {
    const char* caption;
    int entry;
    double rate;
    int pictures;
  } cases[] = {
      {"FLV - Flash Flv Video (*.flv)", 0, 30000.0 / 1001, 30},
      {"MPEG-2 Movie (*.mpg)", 0, 30000.0 / 1001, 30},
      {"FLV - Flash Flv Video (*.flv)", 1, average, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caption << " " << c.entry);
    Format(c.caption);
    settings.model.ComboVideoFramerate.SelectText("Auto");
    previous = c.entry - 1;
    const Converted converted = Convert();
    ASSERT_EQ(converted.failure, "");
    const MediaFacts facts = ReadMediaFacts(converted.output);
    EXPECT_NEAR(Rate(facts.frameRate), c.rate, 0.01);
    EXPECT_NEAR(facts.videoFrames, c.pictures, 1);
  }
}

// A DVD is PAL or NTSC after the source's rate, at the standard's full size, whatever the
// source's size.
TEST_F(Builder, DvdTakesTheStandardOfTheSourcesRate) {
  const struct {
    Rational rate;
    int height;
    double expected;
  } cases[] = {
      {{25, 1}, 576, 25},
      {{30000, 1001}, 480, 30000.0 / 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    ClipSpec spec{.fileName = "tv" + std::to_string(c.height) + ".avi",
                  .width = 320,
                  .height = 240,
                  .frameRate = c.rate,
                  .audioCodec = ""};
    spec.seconds = 0.2;
    list.Clear();
    AddClip(spec);
    Format("DVD - VOB (*.vob)");
    previous = -1;
    const Converted converted = Convert();
    ASSERT_EQ(converted.failure, "");
    const MediaFacts facts = ReadMediaFacts(converted.output);
    EXPECT_EQ(facts.width, 720);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_NEAR(Rate(facts.frameRate), c.expected, 0.001);
  }
}

}  // namespace
