#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/adding/ListCommands.h"
#include "app/core/ConversionDriver.h"
#include "media/FormatLibrary.h"
#include "media/MediaPtr.h"
#include "media/UtilLibrary.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/profiles/ChooseFormat.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The window's part, recorded; posted calls wait until the test pumps them.
class TestView : public DriverView {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
  }
  // Runs the calls posted so far; true when there were any.
  bool RunPosted() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(posted_);
    }
    for (auto& call : calls) call();
    return !calls.empty();
  }
  size_t PostedCount() {
    std::lock_guard lock(mutex_);
    return posted_.size();
  }

  void SetTimerEnabled(bool enabled) override { timer = enabled; }
  void SetControlsEnabled(bool enabled) override { controlsEnabled = enabled; }
  void SetProgressPosition(int percent) override { position = percent; }
  void SetStatusText(const std::string& text) override { status = text; }
  void ShowEntry(int index) override { shown = index; }
  void Inform(const std::string& text) override { messages.push_back(text); }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    if (whileAsking) whileAsking();
    const bool answer = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void ChooseOutputFolder() override { ++folderChoosers; }
  bool OfferToCreateFolder(const std::string& question) override {
    questions.push_back(question);
    return createFolder;
  }
  void EntryEnded(int index, EntryOutcome outcome, const std::string& message,
                  const std::string& outputPath) override {
    ends.push_back({index, OutcomeText(outcome), message, outputPath});
  }
  void RunUnderWay(bool underWay) override { runs.push_back(underWay); }
  void ShowRunStatus(const RunStatus& status) override { statuses.push_back(status); }
  void RunCompleted(const RunCounts& counts) override {
    completedCounts.push_back(CountsText(counts));
    DriverView::RunCompleted(counts);
  }

  struct End {
    int index;
    std::string outcome, message, output;
  };
  bool timer = false;
  bool controlsEnabled = true;
  int position = -1;
  std::string status;
  int shown = -1;
  std::vector<std::string> messages, questions;
  std::deque<bool> answers;
  std::function<void()> whileAsking;
  bool createFolder = false;  // the answer to OfferToCreateFolder
  int folderChoosers = 0;
  std::vector<End> ends;
  std::vector<bool> runs;
  std::vector<RunStatus> statuses;
  std::vector<std::string> completedCounts;

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

constexpr const char* kAllDone = "All Conversions Completed";

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.LoadLibraries("", true)) << component.LastError();
    component.SetLogLevel(llQuiet);
    // Reports as often as the component allows: the long clip converts in well under a
    // second on an idle machine, and the tests that act on a running task wait for one.
    component.SetProgressInterval(0);
    ShowWholeCatalogue(settings.model);
    Choose(settings.model, "FLV - Flash Flv Video (*.flv)");
    ApplyQualityPreset(settings.model);
    fs::create_directory(dir.Path() / "out");
    settings.OutputFolder = dir / "out";
    // One file at a time unless a test says otherwise.
    settings.FilesAtOnce = 1;
    driver = std::make_unique<ConversionDriver>(component, list, settings, view, "/opt/flarovex/",
                                                dir / "scripts/");
    commands = std::make_unique<ListCommands>(*driver, list, settings, view);
  }
  void TearDown() override {
    commands.reset();
    driver.reset();
  }

  void Add(const std::vector<std::string>& paths) {
    commands->AddFiles([&] { return paths; }, nullptr);
  }
  static std::string Avi() { return FixturePath(Fixture::Avi).string(); }
  // Another file of the same name and content, in a folder of its own: a file is listed
  // once.
  std::string AviCopy(int copy) {
    const fs::path folder = dir.Path() / ("copy" + std::to_string(copy));
    fs::create_directories(folder);
    const fs::path path = folder / "clip.avi";
    if (!fs::exists(path)) fs::copy_file(FixturePath(Fixture::Avi), path);
    return path.string();
  }
  // A clip long enough to be still converting when the test acts; `copy` in a folder of
  // its own.
  std::string LongClip(int copy = 0) {
    ClipSpec spec{.fileName = "long.avi"};
    spec.seconds = 30;
    const fs::path folder = copy == 0 ? dir.Path() : dir.Path() / ("long" + std::to_string(copy));
    fs::create_directories(folder);
    return WriteClip(spec, folder).string();
  }

  // Delivers posted events and ticks the timer (faster than the window's: only the
  // count of ticks matters) until `done` holds.
  template <class Done>
  bool Pump(Done done, std::chrono::seconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      view.RunPosted();
      if (view.timer) driver->Tick();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  bool PumpUntilIdle() {
    return Pump([&] { return !driver->Running(); });
  }
  // Delivers posted events only, never ticking the timer, until `done` holds.
  template <class Done>
  bool PumpPosted(Done done, std::chrono::seconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      view.RunPosted();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  std::string Progress(int entry) const { return list.At(entry).Text(Column::Progress); }
  std::vector<std::string> Progresses() const {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) texts.push_back(Progress(i));
    return texts;
  }

  VUDozuvEVA component;
  FileList list;
  ConversionSettings settings;
  TestView view;
  ScratchFolder dir;
  std::unique_ptr<ConversionDriver> driver;
  std::unique_ptr<ListCommands> commands;
};

TEST_F(Driver, StartChecksTheListAndTheFolder) {
  driver->Start();
  EXPECT_EQ(view.messages, std::vector<std::string>{"Please Add Files To Convert!"});

  Add({Avi()});
  list.SetText(0, Column::Progress, "Error");
  settings.OutputFolder = "";
  driver->Start();
  EXPECT_EQ(view.messages.back(), "Please select an output folder!");
  EXPECT_EQ(view.folderChoosers, 1);
  EXPECT_EQ(Progress(0), "") << "Start empties the Progress column first";

  const std::string file = dir / "a file";
  std::ofstream(file) << "not a folder";
  settings.OutputFolder = file;
  driver->Start();
  EXPECT_EQ(view.messages.back(), "The output folder \"" + file +
                                      "\"\n\rdoes not exist or has been deleted!\n\r"
                                      "Please choose a new output folder.");
  EXPECT_EQ(view.folderChoosers, 2);
  EXPECT_TRUE(view.questions.empty());
  EXPECT_FALSE(driver->Running());
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_EQ(component.TaskCount(), 0);
}

// A missing output folder is made: the default one (the videos folder a fresh account
// lacks) at once, one the user gave when the user says so; no dead end either way.
TEST_F(Driver, AMissingOutputFolderIsMade) {
  Add({Avi()});
  const std::string videos = dir / "home/Videos";
  const struct {
    const char* name;
    std::string folder;
    bool create;          // the answer to the question, if asked
    bool asked;           // the question came
    std::string message;  // what the user is told besides, if anything
    bool converts;        // the run starts, into the folder
  } cases[] = {
      {"the default, missing", videos, false, false, "", true},
      {"the default written with a slash", videos + "/", false, false, "", true},
      {"typed, choose another", dir / "typed/deep", false, true, "", false},
      {"typed, create", dir / "typed/deep", true, true, "", true},
      {"typed under a file", dir / "a file/sub", true, true,
       "The output folder \"" + (dir / "a file/sub") + "\" could not be created: Not a directory.",
       false},
  };
  std::ofstream(dir / "a file") << "not a folder";
  settings.DefaultOutputFolder = videos;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "home");
    fs::remove_all(dir / "typed");
    view.messages.clear();
    view.questions.clear();
    view.folderChoosers = 0;
    view.createFolder = c.create;
    settings.OutputFolder = c.folder;
    driver->Start();
    EXPECT_EQ(view.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(view.questions[0], "The output folder \"" + c.folder +
                                       "\" does not exist.\nCreate it, or choose another?");
    }
    EXPECT_EQ(view.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(fs::is_directory(c.folder), c.converts);
    EXPECT_EQ(view.folderChoosers, c.converts ? 0 : 1);
    EXPECT_EQ(driver->Running(), c.converts);
    ASSERT_TRUE(PumpUntilIdle());
    if (c.converts) {
      EXPECT_TRUE(list.At(0).IsDone()) << list.At(0).Reason;
      EXPECT_TRUE(fs::exists(fs::path(c.folder) / "clip.flv"));
    }
  }
}

TEST_F(Driver, ConvertsTheCheckedEntriesInOrder) {
  Add({Avi(), AviCopy(1), FixturePath(Fixture::Mp3).string()});
  list.SetChecked(1, false);
  driver->Start();
  EXPECT_FALSE(view.controlsEnabled);
  EXPECT_TRUE(view.timer);
  EXPECT_TRUE(driver->State().IsConverting);

  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(Progress(1), "");
  EXPECT_EQ(Progress(2), "Done");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(view.position, 0);
  EXPECT_NE(view.status.find("File Size : "), std::string::npos);
  ASSERT_EQ(view.ends.size(), 2u);
  EXPECT_EQ(view.ends[0].index, 0);
  EXPECT_EQ(view.ends[1].index, 2);
  EXPECT_EQ(view.ends[1].outcome, "Done");

  const MediaFacts first = ReadMediaFacts(view.ends[0].output);
  EXPECT_EQ(first.container, "flv");
  EXPECT_EQ(first.video, AV_CODEC_ID_FLV1);
  EXPECT_NEAR(first.videoSeconds, 2.0, 0.2);
  const MediaFacts audio = ReadMediaFacts(view.ends[1].output);
  EXPECT_EQ(audio.container, "flv");
  EXPECT_EQ(audio.audio, AV_CODEC_ID_MP3);
  EXPECT_EQ(ReadMediaFacts(dir / "out/tone.flv").audio, AV_CODEC_ID_MP3);

  // The next run starts without the last one's file size.
  driver->Start();
  EXPECT_EQ(view.status, "");
  ASSERT_TRUE(PumpUntilIdle());
}

// On Linux a blank is part of a name: the entry "clip.avi " and the folder "out " are
// not "clip.avi" and "out", which stand beside them.
TEST_F(Driver, NamesAreUsedAsTheyAre) {
  const fs::path padded = dir / "clip.avi ";
  fs::copy_file(FixturePath(Fixture::Avi), padded);
  ClipSpec other{.fileName = "clip.avi"};
  other.width = 160;
  other.height = 120;
  WriteClip(other, dir.Path());
  fs::create_directory(dir / "out ");
  settings.OutputFolder = dir / "out ";
  Add({padded.string()});
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Done");
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_EQ(view.ends[0].output, dir / "out /clip.flv");
  EXPECT_EQ(ReadMediaFacts(dir / "out /clip.flv").width, 320) << "the padded name's file";
  EXPECT_TRUE(fs::is_empty(dir / "out"));

  // A folder text with a blank before it is not the folder without: it is missing.
  settings.OutputFolder = " " + (dir / "out");
  driver->Start();
  ASSERT_FALSE(view.questions.empty());
  EXPECT_EQ(view.questions.back(), "The output folder \" " + (dir / "out") +
                                       "\" does not exist.\nCreate it, or choose another?");
  EXPECT_FALSE(driver->Running());
}

TEST_F(Driver, AllEntriesUnchecked) {
  Add({Avi(), AviCopy(1)});
  list.SetAllChecked(false);
  driver->Start();
  EXPECT_FALSE(view.controlsEnabled);
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(driver->State().ListFinished);
  EXPECT_TRUE(view.messages.empty());
  driver->Tick();
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(driver->Running());
}

TEST_F(Driver, ASingleEntryIsTheLastOne) {
  Add({Avi()});
  driver->Start();
  EXPECT_TRUE(driver->State().LastEntry);
  EXPECT_TRUE(driver->State().ListFinished);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
}

TEST_F(Driver, FailuresMarkTheirEntryAndTheRunGoesOn) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  const std::string otherJunk = dir / "junk2.avi";
  std::ofstream(otherJunk) << "not media";
  Add({junk, Avi(), otherJunk});
  driver->Start();
  // An earlier entry that fails hands over to the next once the view has handled its
  // events; the last one ends the run at once.
  EXPECT_EQ(Progress(0), "Fail");
  EXPECT_FALSE(driver->State().IsConverting);
  EXPECT_TRUE(view.messages.empty());
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(1), "Done");
  EXPECT_EQ(Progress(2), "Fail");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  ASSERT_EQ(view.ends.size(), 3u);
  EXPECT_NE(view.ends[0].message.find("Unknown format"), std::string::npos);
  EXPECT_EQ(view.ends[0].output, dir / "out/junk.flv");
  EXPECT_TRUE(view.controlsEnabled);
}

// What each step leaves in the driver's state, the builder having told what it did.
TEST_F(Driver, StepsWalkOverUncheckedEntries) {
  Add({Avi(), AviCopy(1), FixturePath(Fixture::Mp3).string()});
  list.SetChecked(1, false);
  driver->Start();
  EXPECT_EQ(driver->State().CurrentIndex, 0);
  EXPECT_FALSE(driver->State().LastEntry);
  EXPECT_FALSE(driver->State().ListFinished);
  ASSERT_TRUE(Pump([&] { return driver->State().CurrentIndex == 2; }));
  EXPECT_TRUE(driver->State().IsConverting);
  EXPECT_TRUE(driver->State().LastEntry);
  EXPECT_TRUE(driver->State().ListFinished);
  EXPECT_EQ(component.TaskInputOptions(0).FileName, FixturePath(Fixture::Mp3).string());
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(view.ends.size(), 2u);
}

TEST_F(Driver, NothingLeftEndsTheRunOnTheNextTick) {
  Add({Avi(), AviCopy(1), AviCopy(2)});
  list.SetChecked(1, false);
  list.SetChecked(2, false);
  driver->Start();
  ASSERT_TRUE(PumpPosted([&] { return driver->State().CurrentIndex == 2; }));
  EXPECT_FALSE(driver->State().IsConverting);
  EXPECT_TRUE(driver->State().ListFinished);
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(view.messages.empty()) << "the driver's next tick ends the run";
  driver->Tick();
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
}

TEST_F(Driver, AScriptInputShowsLoadingUntilItsProgress) {
  Add({FixturePath(Fixture::RealMediaVbr).string()});
  driver->Start();
  EXPECT_EQ(Progress(0), "Loading");
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_NE(Progress(0), "Loading");
}

// The builder's own failure: the entry fails, and the next one follows.
TEST_F(Driver, AnEntryThatCannotBeBuiltFailsAlone) {
  const std::string quoted = dir / "say \"hi\".rmvb";
  fs::copy_file(FixturePath(Fixture::RealMediaVbr), quoted);
  Add({quoted, Avi()});
  driver->Start();
  EXPECT_EQ(Progress(0), "Fail");
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_NE(view.ends[0].message.find("double quote"), std::string::npos);
  EXPECT_FALSE(driver->State().IsConverting);
  EXPECT_FALSE(driver->State().ListFinished);
  EXPECT_EQ(component.TaskCount(), 0);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(1), "Done");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
}

// On the last entry the run ends on the next tick, not from within the step.
TEST_F(Driver, ABoxThatDoesNotReadFailsTheLastEntry) {
  settings.model.ComboSamplingRate.SetItems(std::vector<std::string_view>{"many Hz"});
  settings.model.ComboSamplingRate.SelectRow(0);
  Add({Avi()});
  driver->Start();
  EXPECT_EQ(Progress(0), "Fail");
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_NE(view.ends[0].message.find("many Hz"), std::string::npos);
  EXPECT_FALSE(driver->State().IsConverting);
  EXPECT_TRUE(driver->State().ListFinished);
  EXPECT_TRUE(view.messages.empty());
  driver->Tick();
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_TRUE(view.controlsEnabled);
}

// The engine's refusal: the next entry follows; on the last entry the run ends from
// within the step.
TEST_F(Driver, AnOutputTheEngineRefusesFailsItsEntry) {
  settings.model.ComboVideoSize.SetItems(std::vector<std::string_view>{"641 x 480"});
  settings.model.ComboVideoSize.SelectRow(0);
  Add({Avi(), AviCopy(1)});
  driver->Start();
  EXPECT_EQ(Progress(0), "Fail");
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_NE(view.ends[0].message.find("multiple of 2"), std::string::npos);
  EXPECT_FALSE(driver->State().IsConverting);
  EXPECT_FALSE(driver->State().ListFinished);
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(view.messages.empty());
  ASSERT_TRUE(Pump([&] { return driver->State().CurrentIndex == 1; }));
  EXPECT_EQ(Progress(1), "Fail");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_TRUE(driver->State().ListFinished);
  EXPECT_FALSE(driver->Running());
}

// No pause between entries: the posted events alone carry the run through the list; the
// timer only ends it.
TEST_F(Driver, TheNextEntryFollowsAsSoonAsAnEndIsShown) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  Add({Avi(), junk, FixturePath(Fixture::Mp3).string(), AviCopy(1)});
  list.SetChecked(3, false);
  driver->Start();
  ASSERT_TRUE(
      PumpPosted([&] { return driver->State().ListFinished && !driver->State().IsConverting; }));
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(Progress(1), "Fail");
  EXPECT_EQ(Progress(2), "Done");
  EXPECT_EQ(Progress(3), "");
  ASSERT_EQ(view.ends.size(), 3u);
  EXPECT_EQ(view.ends[2].index, 2);
  EXPECT_TRUE(view.messages.empty()) << "the completion waits for the timer";
  EXPECT_TRUE(driver->Running());
  driver->Tick();
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_FALSE(driver->Running());
}

// An end that arrives while the stop question is open (the question's own event loop
// delivers it) is shown, but the next entry waits for the answer.
TEST_F(Driver, AnEndShownWhileAskingWaitsForTheAnswer) {
  Add({Avi(), FixturePath(Fixture::Mp3).string()});
  std::atomic<bool> ended{false};
  const TTerminateEvent shown = component.OnTerminate();
  component.SetOnTerminate([&](int index, bool finished, bool exception, const std::string& text) {
    shown(index, finished, exception, text);
    if (index >= 0) ended = true;
  });
  driver->Start();
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!ended) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(driver->State().IsConverting) << "its end is not shown yet";
  view.whileAsking = [&] {
    view.RunPosted();
    EXPECT_EQ(Progress(0), "Done");
    EXPECT_EQ(driver->State().CurrentIndex, 0) << "nothing starts while the question is open";
    driver->Tick();
    EXPECT_EQ(driver->State().CurrentIndex, 0);
  };
  view.answers = {false};
  driver->Stop();
  view.whileAsking = nullptr;
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(1), "Done");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
}

// Between entries: after an entry that failed at once, before the next is built.
TEST_F(Driver, StopBetweenEntriesEndsTheRunWithoutAsking) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  Add({junk, Avi()});
  driver->Start();
  ASSERT_EQ(Progress(0), "Fail");
  ASSERT_FALSE(driver->State().IsConverting);
  driver->Stop();
  EXPECT_TRUE(view.questions.empty());
  EXPECT_FALSE(driver->Running());
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(view.timer);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(1), "");
  EXPECT_TRUE(view.messages.empty()) << "no completion message after a stop";
}

TEST_F(Driver, StopAnsweredNoLetsTheTaskGoOn) {
  Add({LongClip()});
  driver->Start();
  ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
  size_t postedWhileAsking = 0;
  view.whileAsking = [&] {
    // The task is paused: nothing more arrives while the question is open.
    const size_t before = view.PostedCount();
    std::this_thread::sleep_for(700ms);
    postedWhileAsking = view.PostedCount() - before;
    driver->Tick();  // the timer may tick meanwhile; it must not start anything
  };
  view.answers = {false};
  driver->Stop();
  EXPECT_EQ(view.questions, std::vector<std::string>{"Stop all conversions?"});
  EXPECT_EQ(postedWhileAsking, 0u);
  EXPECT_TRUE(driver->State().IsConverting);
  EXPECT_FALSE(driver->State().IsAborted);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
}

TEST_F(Driver, StopAnsweredYesAbortsTheRun) {
  Add({LongClip(), Avi()});
  driver->Start();
  ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
  view.answers = {true};
  driver->Stop();
  EXPECT_TRUE(driver->State().IsAborted);
  EXPECT_TRUE(view.controlsEnabled);
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(view.position, 0);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Abort");
  EXPECT_EQ(Progress(1), "");
  EXPECT_TRUE(view.messages.empty());
  // Nothing cut short is left under the normal name, nor under any other.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// With "Keep the part converted when stopping" a stop keeps what was converted under a
// name that says so; converting the entry again writes the normal name, and the part
// goes rather than a numbered name coming.
TEST_F(Driver, AStoppedEntryKeepsItsPartWhenAskedAndARunAgainReplacesIt) {
  settings.KeepStoppedPart = true;
  Add({LongClip()});
  driver->Start();
  ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
  view.answers = {true};
  driver->Stop();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(Progress(0), "Abort");
  const std::string part = list.At(0).OutputPath;
  EXPECT_EQ(part.rfind(dir / "out/long (stopped at 0:", 0), 0u) << part;
  EXPECT_LT(ReadMediaFacts(part).videoSeconds, 30);
  EXPECT_FALSE(fs::exists(dir / "out/long.flv"));

  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(list.At(0).OutputPath, dir / "out/long.flv");
  EXPECT_NEAR(ReadMediaFacts(dir / "out/long.flv").videoSeconds, 30, 0.5);
  EXPECT_FALSE(fs::exists(part));
}

TEST_F(Driver, ProgressTexts) {
  Add({LongClip()});
  driver->Start();
  ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
  component.PauseConversion();
  view.RunPosted();
  const TProgressEvent report = component.OnProgress();
  const struct {
    int frame, currentMs;
    int64_t size;
    int totalMs;
    const char* progress;
    const char* frames;
    const char* status;
  } cases[] = {
      {10, 500, 1'500'000, 2000, "25%", "10", "File Size : 1500 KBytes"},
      {-1, 3000, 1'499'400, 2000, "100%", " ", "File Size : 1499 KBytes"},
      {7, 1999, 499, 2000, "99%", "7", "File Size : 0 KBytes"},
      // No total: the share stays as it was; the rest still shows.
      {8, 1000, 2'000'000, 0, "99%", "8", "File Size : 2000 KBytes"},
  };
  for (const auto& c : cases) {
    report(0, c.frame, 25, c.currentMs, 2.0f, 300.0f, c.size, c.totalMs);
    view.RunPosted();
    EXPECT_EQ(Progress(0), c.progress) << c.currentMs;
    EXPECT_EQ(list.At(0).Text(Column::Frames), c.frames) << c.currentMs;
    EXPECT_EQ(view.status, c.status);
    EXPECT_EQ(view.shown, 0);
  }
  EXPECT_EQ(view.position, 99);
  component.ResumeConversion();
}

// A task stopped and replaced before its end was shown: its end must not mark the entry
// of the task that replaced it, nor take that task for ended.
TEST_F(Driver, EventsOfAReplacedTaskAreDropped) {
  Add({LongClip()});
  driver->Start();
  ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
  // Held, so that the task is still there when its end is raised by hand.
  component.PauseConversion();
  component.OnTerminate()(0, true, true, "from before");  // as if raised just now
  view.answers = {true};
  driver->Stop();
  driver->Start();
  view.RunPosted();
  EXPECT_TRUE(driver->State().IsConverting);
  EXPECT_NE(Progress(0), "Fail");
  EXPECT_NE(Progress(0), "Abort");
  EXPECT_TRUE(view.ends.empty());
  view.answers = {true};
  driver->Stop();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(Progress(0), "Abort");
}

TEST_F(Driver, ClosingIsRefusedWhileConverting) {
  Add({LongClip()});
  driver->Start();
  EXPECT_FALSE(driver->CanClose());
  EXPECT_TRUE(component.OnTerminate() != nullptr);
  view.answers = {true};
  driver->Stop();
  EXPECT_TRUE(driver->CanClose());
  EXPECT_FALSE(component.OnTerminate());
  EXPECT_FALSE(component.OnProgress());
}

TEST_F(Driver, ListCommandsWaitForTheAdding) {
  Add({Avi(), AviCopy(1)});
  list.SetText(1, Column::Progress, "Done");
  bool removeIgnored = false, clearIgnored = false;
  commands->AddFiles([&] { return std::vector<std::string>{AviCopy(2)}; },
                     [&](int) {
                       EXPECT_TRUE(driver->IsAddingFiles());
                       commands->RemoveEntry(0);
                       commands->ClearAll();
                       driver->Start();
                       removeIgnored = list.Count() == 3;
                       clearIgnored = removeIgnored;
                     });
  EXPECT_TRUE(removeIgnored);
  EXPECT_TRUE(clearIgnored);
  EXPECT_FALSE(driver->IsAddingFiles());
  EXPECT_FALSE(driver->Running()) << "Start waits for the adding too";
  EXPECT_EQ(Progress(1), "") << "adding empties the Progress column";

  commands->RemoveEntry(0);
  EXPECT_EQ(list.Count(), 2);

  driver->Start();
  commands->ClearAll();
  EXPECT_EQ(list.Count(), 2) << "no clearing during a conversion";
  int before = list.Count();
  Add({AviCopy(3)});
  EXPECT_EQ(list.Count(), before) << "no adding during a conversion";
  view.answers = {true};
  driver->Stop();
  ASSERT_TRUE(PumpUntilIdle());
  commands->ClearAll();
  EXPECT_EQ(list.Count(), 0);
}

// Why an entry failed stays with it, and the run's log tells the whole story.
TEST_F(Driver, FailuresAreExplained) {
  component.SetLogLevel(llInfo);
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  const std::string otherJunk = dir / "junk2.avi";
  std::ofstream(otherJunk) << "not media";
  Add({junk, Avi(), otherJunk});
  EXPECT_EQ(list.At(0).Failure().rfind(junk, 0), 0u) << "the probe's reason, before a run";
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());

  const FileEntry& failed = list.At(0);
  EXPECT_EQ(failed.Outcome, EntryOutcome::Failed);
  EXPECT_NE(failed.Reason.find("Unknown format"), std::string::npos);
  EXPECT_EQ(failed.Failure(), failed.Reason);
  EXPECT_EQ(failed.OutputPath, dir / "out/junk.flv");
  const FileEntry& done = list.At(1);
  EXPECT_TRUE(done.IsDone());
  EXPECT_EQ(done.Failure(), "");
  EXPECT_EQ(done.OutputPath, view.ends.at(1).output);
  EXPECT_FALSE(done.Log.empty());
  EXPECT_TRUE(done.Log.ends_with("Done\n")) << done.Log;

  EXPECT_EQ(view.completedCounts, std::vector<std::string>{"1 done, 2 failed, 0 stopped"});
  const std::string& log = driver->RunLog();
  EXPECT_NE(log.find(Avi() + " -> " + done.OutputPath + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find(junk + ": Fail: " + failed.Reason), std::string::npos) << log;
  EXPECT_NE(log.find("\n  "), std::string::npos) << "the engine's lines, indented";
  EXPECT_TRUE(log.ends_with("All Conversions Completed: 1 done, 2 failed, 0 stopped\n")) << log;

  // The next Start begins a new story.
  driver->Start();
  EXPECT_EQ(driver->RunLog().find("All Conversions Completed"), std::string::npos);
  ASSERT_TRUE(PumpUntilIdle());
}

TEST_F(Driver, TheRunsStatus) {
  Add({Avi(), AviCopy(1), AviCopy(2)});
  list.SetChecked(1, false);
  driver->Start();
  EXPECT_EQ(view.runs, std::vector<bool>{true});
  ASSERT_FALSE(view.statuses.empty());
  const RunStatus first = view.statuses.back();
  EXPECT_TRUE(first.converting);
  EXPECT_EQ(first.position, 1);
  EXPECT_EQ(first.total, 2);
  EXPECT_EQ(first.ended, 0);
  EXPECT_EQ(first.fileName, "clip.avi");
  ASSERT_TRUE(Pump([&] { return driver->State().CurrentIndex == 2; }));
  EXPECT_EQ(view.statuses.back().position, 2);
  EXPECT_EQ(view.statuses.back().ended, 1);
  EXPECT_GE(view.statuses.back().percent, 50);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(view.runs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(view.statuses.back().converting) << "an empty status once the run is over";
  EXPECT_EQ(view.completedCounts, std::vector<std::string>{"2 done, 0 failed, 0 stopped"});

  // A stop ends the run too, without the completion.
  Add({LongClip()});
  driver->Start();
  view.answers = {true};
  driver->Stop();
  EXPECT_EQ(view.runs, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(view.statuses.back().converting);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_FALSE(view.statuses.back().converting) << "the stopped task's end changes nothing";
  EXPECT_EQ(view.completedCounts.size(), 1u);
}

// A Start after an interrupted run converts what is left and keeps what is done; a Start
// over a list that is all done converts it all again.
TEST_F(Driver, StartGoesOnWithWhatIsLeft) {
  Add({Avi(), FixturePath(Fixture::Mp3).string(), FixturePath(Fixture::Wav).string()});
  list.SetChecked(2, false);
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_TRUE(list.At(0).IsDone() && list.At(1).IsDone());
  const std::string firstOutput = list.At(0).OutputPath;

  // More files come in: what is done stays done.
  Add({FixturePath(Fixture::Mp4).string()});
  list.SetChecked(2, true);
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(Progress(1), "Done");
  view.ends.clear();
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  ASSERT_EQ(view.ends.size(), 2u);
  EXPECT_EQ(view.ends[0].index, 2);
  EXPECT_EQ(view.ends[1].index, 3);
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(list.At(0).OutputPath, firstOutput) << "a done entry is not converted again";
  EXPECT_EQ(view.completedCounts.back(), "2 done, 0 failed, 0 stopped");
  EXPECT_EQ(view.statuses.at(view.statuses.size() - 2).total, 2);

  view.ends.clear();
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(view.ends.size(), 4u);
  EXPECT_NE(list.At(0).OutputPath, firstOutput);

  // An entry done for another format keeps its mark and that format, but is not done for
  // this one: a Start converts it again.
  list.SetChecked(3, false);
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  const std::string flv = settings.model.OutputLabel;
  Choose(settings.model, "MP4 - MPEG4 Video (*.mp4)");
  ApplyQualityPreset(settings.model);
  list.SetOutputLabel(settings.model.OutputLabel);
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.At(i).IsDone(), i < 3);
    EXPECT_EQ(list.At(i).Text(Column::Output), i < 3 ? flv : "MP4");
  }
  list.SetChecked(3, true);
  view.ends.clear();
  driver->Start();
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(view.ends.size(), 4u);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.At(i).Text(Column::Output), "MP4") << i;
}

// With "Keep dates and tags" the output carries the source's tags and its date; without,
// neither.
TEST_F(Driver, OutputsKeepTheSourcesDatesAndTags) {
  Choose(settings.model, "MP4 - MPEG4 Video (*.mp4)");
  ApplyQualityPreset(settings.model);
  ClipSpec spec{.fileName = "tagged.mov", .audioCodec = "aac"};
  spec.seconds = 0.5;
  spec.tags = {{"title", "Harbour"},
               {"artist", "Ana"},
               {"comment", "first swim"},
               {"creation_time", "2026-07-14T09:30:00.000000Z"}};
  const fs::path source = WriteClip(spec, dir.Path());
  const auto taken = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(source, taken);
  Add({source.string()});
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    settings.KeepDatesAndTags = keep;
    settings.OverwriteExisting = true;
    driver->Start();
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(list.At(0).IsDone()) << list.At(0).Reason;
    const std::string output = list.At(0).OutputPath;
    AVFormatContext* context = nullptr;
    ASSERT_GE(lavf.avformat_open_input(&context, output.c_str(), nullptr, nullptr), 0);
    const InputContextPtr opened(context);
    std::map<std::string, std::string> tags;
    for (const AVDictionaryEntry* tag = nullptr;
         (tag = lavu.av_dict_get(context->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr;)
      tags[tag->key] = tag->value;
    EXPECT_EQ(tags.count("title") ? tags["title"] : "", keep ? "Harbour" : "");
    EXPECT_EQ(tags.count("artist") ? tags["artist"] : "", keep ? "Ana" : "");
    EXPECT_EQ(tags.count("comment") ? tags["comment"] : "", keep ? "first swim" : "");
    EXPECT_EQ(tags["creation_time"].substr(0, 19), keep ? "2026-07-14T09:30:00" : "");
    const auto written = fs::last_write_time(output);
    if (keep)
      EXPECT_EQ(written, fs::last_write_time(source));
    else
      EXPECT_GT(written, taken + std::chrono::hours(24 * 300));
  }
}

// Several at once: the first tasks start together, each entry shows its own progress
// and outcome, and the next entry starts as soon as one of them has ended.
TEST_F(Driver, SeveralEntriesConvertAtOnce) {
  settings.FilesAtOnce = 2;
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  Add({LongClip(), Avi(), junk, FixturePath(Fixture::Mp3).string()});
  driver->Start();
  EXPECT_EQ(component.TaskCount(), 2) << "handed over together";
  EXPECT_EQ(driver->State().CurrentIndex, 1);
  EXPECT_TRUE(driver->State().IsConverting);
  EXPECT_EQ(Progress(2), "");
  bool together = false;
  ASSERT_TRUE(Pump([&] {
    together |= Progress(0).ends_with('%') && Progress(1).ends_with('%');
    EXPECT_LE(component.TaskCount(), 2);
    return !driver->Running();
  }));
  EXPECT_EQ(Progresses(), (std::vector<std::string>{"Done", "Done", "Fail", "Done"}));
  ASSERT_EQ(view.ends.size(), 4u);
  // The short clip and what followed it ended while the long one converted.
  EXPECT_EQ(view.ends[0].index, 1);
  EXPECT_EQ(view.ends[1].index, 2);
  EXPECT_EQ(view.ends.back().index, 0);
  EXPECT_NE(view.ends[2].output, view.ends[3].output);
  EXPECT_NEAR(ReadMediaFacts(list.At(0).OutputPath).videoSeconds, 30.0, 0.5) << "its own output";
  EXPECT_EQ(ReadMediaFacts(list.At(3).OutputPath).audio, AV_CODEC_ID_MP3);
  EXPECT_TRUE(together || Progress(1) == "Done") << "both reported progress at once";
  EXPECT_EQ(view.messages, std::vector<std::string>{kAllDone});
  EXPECT_EQ(view.completedCounts, std::vector<std::string>{"3 done, 1 failed, 0 stopped"});
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(view.controlsEnabled);
}

// Two sources of one name converting at once: each keeps the name it was given, whether
// or not existing files may be replaced; neither output is lost to the other.
TEST_F(Driver, EntriesConvertingAtOnceGetNamesOfTheirOwn) {
  settings.FilesAtOnce = 2;
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  fs::copy_file(FixturePath(Fixture::Avi), dir / "a/clip.avi");
  ClipSpec small{.fileName = "clip.avi"};
  small.width = 160;
  small.height = 120;
  WriteClip(small, dir / "b");
  Add({dir / "a/clip.avi", dir / "b/clip.avi"});
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    settings.OverwriteExisting = overwrite;
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    driver->Start();
    ASSERT_EQ(component.TaskCount(), 2);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(list.At(0).IsDone() && list.At(1).IsDone());
    EXPECT_EQ(list.At(0).OutputPath, dir / "out/clip.flv");
    EXPECT_EQ(list.At(1).OutputPath, dir / "out/clip-1.flv");
    EXPECT_EQ(ReadMediaFacts(dir / "out/clip.flv").width, 320);
    EXPECT_EQ(ReadMediaFacts(dir / "out/clip-1.flv").width, 160);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 2);
  }
}

// Stop and the close query end every task converting, each shown stopped once.
TEST_F(Driver, StoppingEndsEveryTaskConverting) {
  settings.FilesAtOnce = 2;
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing);
    list.Clear();
    view.ends.clear();
    Add({LongClip(), LongClip(1), Avi()});
    driver->Start();
    ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%') && Progress(1).ends_with('%'); }));
    view.answers = {true};
    if (closing)
      EXPECT_TRUE(driver->CanClose());
    else
      driver->Stop();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Progress(0), "Abort");
    EXPECT_EQ(Progress(1), "Abort");
    EXPECT_EQ(Progress(2), "");
    EXPECT_EQ(view.ends.size(), 2u);
    EXPECT_TRUE(view.messages.empty());
  }
}

// Right after a stop the list may change, or the window close, before the stopped task's
// end is shown: the task is shown stopped on its own entry, never on one that moved into
// its place, and its end finds no cleared task to take out. Closed, the list keeps the
// stop, not the percentage it had.
TEST_F(Driver, TheListChangesBeforeAStoppedTasksEnd) {
  const TTerminateEvent shown = component.OnTerminate();
  std::atomic<bool> ended{false};
  component.SetOnTerminate([&](int index, bool finished, bool exception, const std::string& text) {
    shown(index, finished, exception, text);
    if (index >= 0) ended = true;
  });
  const std::string longClip = LongClip();
  const struct {
    const char* command;
    std::function<void()> change;
    std::vector<std::string> progresses;  // what the list shows after
  } cases[] = {
      {"remove", [&] { commands->RemoveEntry(0); }, {""}},
      {"clear", [&] { commands->ClearAll(); }, {}},
      // Adding keeps the marks of ended conversions.
      {"add", [&] { Add({AviCopy(1)}); }, {"Abort", "", ""}},
      // Last: the close query takes the handlers.
      {"close", [&] { EXPECT_TRUE(driver->CanClose()); }, {"Abort", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    list.Clear();
    view.ends.clear();
    Add({longClip, Avi()});
    driver->Start();
    ASSERT_TRUE(Pump([&] { return Progress(0).ends_with('%'); }));
    ended = false;
    view.answers = {true};
    driver->Stop();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!ended) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(2ms);
    }
    c.change();
    EXPECT_EQ(Progresses(), c.progresses) << "at once";
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Progresses(), c.progresses);
    ASSERT_EQ(view.ends.size(), 1u);
    EXPECT_EQ(view.ends[0].index, 0);
    EXPECT_EQ(view.ends[0].outcome, "Abort");
    EXPECT_EQ(driver->Phase(), DriverPhase::Idle);
  }
}

// The close query asks in every state but Idle and, on Yes, shows the stopped entry as
// stopped: the handlers go, and its end would never be shown.
TEST_F(Driver, ClosingAsksWhileARunIsUnderWay) {
  const std::string junk = dir / "junk.avi";
  std::ofstream(junk) << "not media";
  Add({junk, LongClip(), Avi()});
  driver->Start();
  ASSERT_EQ(Progress(0), "Fail");
  ASSERT_FALSE(driver->State().IsConverting);  // between two entries
  EXPECT_TRUE(driver->RunUnderWay());
  EXPECT_FALSE(driver->CanClose());
  EXPECT_EQ(view.questions, std::vector<std::string>{"Stop all conversions?"});
  EXPECT_TRUE(driver->RunUnderWay());
  ASSERT_TRUE(Pump([&] { return Progress(1).ends_with('%'); }));
  view.answers = {true};
  EXPECT_TRUE(driver->CanClose());
  EXPECT_EQ(view.questions.size(), 2u);
  EXPECT_EQ(list.At(1).Outcome, EntryOutcome::Stopped);
  EXPECT_EQ(Progress(2), "");
  EXPECT_FALSE(driver->RunUnderWay());
  EXPECT_FALSE(component.OnTerminate());
  EXPECT_FALSE(component.OnLog());
}

}  // namespace
