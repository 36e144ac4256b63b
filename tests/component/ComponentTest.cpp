// The engine component running scripted tasks over real media files.

#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "media/MediaLibraries.h"
#include "media/OpenErrorText.h"
#include "media/UtilLibrary.h"
#include "tests/component/ComponentTestSupport.h"

namespace {

class ComponentTest : public ::testing::Test {
 protected:
  // Runs before every test: the Qt application must exist before StartConversion arms its start
  // timers, and Attach installs recording OnTerminate and OnLog handlers that a test's own
  // SetOnTerminate later replaces.
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(component.LoadLibraries("", true)) << component.LastError();
    recorder.Attach(component);
  }

  // Adds one task per script, each reading the Avi fixture and writing its own file.
  void AddTasks(std::vector<ScriptedTask::Body> scripts) {
    // Each script is pushed before its AddInputFile because ScriptedComponent::CreateTask takes
    // scripts.at(made.size()); without a script in place for the new task, that at() would throw
    // out_of_range.
    for (auto& script : scripts) {
      component.scripts.push_back(std::move(script));
      const int index = component.AddInputFile(FixturePath(Fixture::Avi).string());
      ASSERT_GE(index, 0) << component.LastError();
      // Naming the output by the returned index keeps files apart within one test: tasks 0 and 1
      // write out0.avi and out1.avi in this test's folder.
      const auto output = folder.path() / ("out" + std::to_string(index) + ".avi");
      ASSERT_TRUE(component.AssignOutputFile(index, output.string())) << component.LastError();
    }
  }

  // made is in creation order and DeleteTask does not change it, so this is a creation index that
  // matches the list index only until a task is deleted; at() throws out_of_range for a task not
  // yet made.
  ScriptedTask& Task(int index) { return *component.made.at(index); }

  // Builds on Terminations, which copies under the recorder's lock, so it can be read while
  // workers still report; an index of -1 marks the end of the run.
  std::vector<int> TerminatedIndexes() const {
    std::vector<int> indexes;
    for (const TerminateRecord& r : recorder.Terminations()) indexes.push_back(r.index);
    return indexes;
  }

  // Declared first so it is destroyed last, once the component and its tasks are gone, and only
  // then are the output files removed.
  TempFolder folder;
  EventRecorder recorder;
  ScriptedComponent component;  // destroyed first: its tasks may still report
};

TEST_F(ComponentTest, PropertiesAndTheirLimits) {
  EXPECT_STREQ(VUDozuvEVA::Version(), "2.0b");
  EXPECT_EQ(component.LogLevel(), llInfo);
  EXPECT_EQ(component.ThreadPriority(), tpNormal);
  EXPECT_EQ(component.ProgressInterval(), 500);
  // Values below 100 are raised to 100 and larger ones are kept: 50 and -5 store 100, while 100
  // and 101 stay as given.
  for (const auto& [given, stored] :
       {std::pair{50, 100}, std::pair{100, 100}, std::pair{101, 101}, std::pair{-5, 100}}) {
    component.SetProgressInterval(given);
    EXPECT_EQ(component.ProgressInterval(), stored) << given;
  }
}

// With zero threads the tasks run on the calling thread, each started from a Qt timer, so they
// move on only while PumpUntil processes events.
TEST_F(ComponentTest, WithoutThreadsTasksRunOneAfterAnotherOnThisThread) {
  AddTasks({EndAtOnce, EndAtOnce, EndAtOnce});
  const auto started = std::chrono::steady_clock::now();
  component.StartConversion(0);
  EXPECT_TRUE(recorder.Terminations().empty());  // each waits for its timer
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));

  const auto records = recorder.Terminations();
  // The three tasks end in list order, then -1 reports the end of the run.
  ASSERT_EQ(TerminatedIndexes(), (std::vector<int>{0, 1, 2, -1}));
  auto previous = started;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Task(i).bodyThread.load(), std::this_thread::get_id());
    EXPECT_EQ(Task(i).codecThreads.load(), MachineCores());  // alone: every core
    EXPECT_TRUE(records[i].finished);
    EXPECT_FALSE(records[i].exception);
    // Each start waits for a timer that is set when the one before has ended.
    EXPECT_GE(records[i].at - previous, 90ms) << i;
    previous = records[i].at;
  }
  EXPECT_TRUE(records[3].finished);
  EXPECT_FALSE(records[3].exception);
  EXPECT_EQ(records[3].message, "");
}

TEST_F(ComponentTest, TwoThreadsRunTwoTasksAndStartTheThirdWhenOneEnds) {
  AddTasks({WaitForRelease, WaitForRelease, WaitForRelease});
  component.StartConversion(2);
  // With two threads, tasks 0 and 1 start on two separate workers, and neither runs on the test's
  // thread.
  ASSERT_TRUE(PumpUntil([&] { return Task(0).bodyStarted && Task(1).bodyStarted; }));
  // The pause gives the third task time to start if the limit of two were not kept, before the
  // check that it still waits.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(Task(2).bodyStarted);
  EXPECT_NE(Task(0).bodyThread.load(), Task(1).bodyThread.load());
  EXPECT_NE(Task(0).bodyThread.load(), std::this_thread::get_id());

  // Task 1 is released first so the test can tell which end freed the slot: the third task starts
  // after it, and the only record so far is index 1.
  Task(1).release = true;
  ASSERT_TRUE(PumpUntil([&] { return Task(2).bodyStarted.load(); }));
  EXPECT_EQ(TerminatedIndexes(), std::vector<int>{1});
  Task(0).release = true;
  Task(2).release = true;
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  const auto indexes = TerminatedIndexes();
  ASSERT_EQ(indexes.size(), 4u);
  EXPECT_EQ(indexes.back(), -1);
  // Two at once share the cores, also the one started when another ended.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Task(i).codecThreads.load(), CoreShare(2)) << i;
}

TEST_F(ComponentTest, ATaskAloneOnAWorkerGetsEveryCore) {
  AddTasks({EndAtOnce});
  // Four threads but only one task: the task runs alone, so it gets MachineCores() instead of a
  // share.
  component.StartConversion(4);
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  EXPECT_EQ(Task(0).codecThreads.load(), MachineCores());
}

TEST_F(ComponentTest, AnEmptyListStartsNothingAndReportsNothing) {
  // Calls with 0, 1 and 2 threads on an empty list; even after 300ms of event processing, no run
  // end (-1) has been reported.
  for (int threads : {0, 1, 2}) component.StartConversion(threads);
  PumpUntil([] { return false; }, 300ms);
  EXPECT_TRUE(recorder.Terminations().empty());
}

TEST_F(ComponentTest, StopEndsTheRunningTaskAndReportsTheWaitingOnes) {
  AddTasks({TickUntilStopped, EndAtOnce, EndAtOnce});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return Task(0).bodyStarted.load(); }));
  // Stops while task 0 holds the single worker and tasks 1 and 2 still wait for it.
  component.StopConversion();
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));

  const auto records = recorder.Terminations();
  ASSERT_EQ(records.size(), 4u);
  std::vector<int> indexes;
  // Every one of the three task records has finished false and comes from a thread other than the
  // test's; their order is not fixed, so the indexes are sorted before the check.
  for (int i = 0; i < 3; ++i) {
    indexes.push_back(records[i].index);
    EXPECT_FALSE(records[i].finished);
    EXPECT_FALSE(records[i].exception);
    EXPECT_NE(records[i].thread, std::this_thread::get_id());
  }
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
  // The waiting tasks are reported as ended although their bodies never ran.
  EXPECT_FALSE(Task(1).bodyStarted);
  EXPECT_FALSE(Task(2).bodyStarted);
  EXPECT_EQ(records[3].index, -1);

  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(recorder.Terminations().size(), 4u);  // nothing more, ever
}

TEST_F(ComponentTest, StopBeforeTheStartTimerCancelsTheStart) {
  AddTasks({EndAtOnce, EndAtOnce});
  // The stop comes before the zero-thread start timer fires, and no body runs after the timer was
  // due; the three records are the two tasks plus the end of the run.
  component.StartConversion(0);
  component.StopConversion();
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  PumpUntil([] { return false; }, 300ms);  // past the timer
  EXPECT_FALSE(Task(0).bodyStarted);
  EXPECT_EQ(recorder.Terminations().size(), 3u);
}

TEST_F(ComponentTest, PausedTasksReportNothingUntilResumed) {
  std::atomic<int> progress{0};
  // ScriptedTask::Progress calls PausePoint before onProgress, so a paused worker blocks there and
  // this counter stays put until ResumeConversion.
  component.SetOnProgress([&](int, int, int, int, float, float, int64_t, int) { ++progress; });
  AddTasks({TickUntilStopped});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return progress > 0; }));
  component.PauseConversion();
  // held is read only once the worker sits at its pause point, so the 100ms check that follows can
  // see no further report.
  ASSERT_TRUE(PumpUntil([&] { return Task(0).WorkerHeldAtPause(); }));
  const int held = progress;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(progress, held);
  component.ResumeConversion();
  ASSERT_TRUE(PumpUntil([&] { return progress > held; }));
  // TickUntilStopped never ends by itself, so the test stops it to finish the run.
  component.StopConversion();
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
}

TEST_F(ComponentTest, ResumeLetsGoATaskPausedAsItsRunEnds) {
  AddTasks({WaitForRelease});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return Task(0).bodyStarted.load(); }));
  component.PauseConversion();
  Task(0).release = true;  // the run ends while the task is paused
  // The run's end waits at the pause, and nothing is reported until the resume.
  ASSERT_TRUE(PumpUntil([&] { return Task(0).WorkerHeldAtPause(); }));
  EXPECT_TRUE(recorder.Terminations().empty());
  component.ResumeConversion();
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  const auto records = recorder.Terminations();
  // One record for the task and one (-1) for the run.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].finished);  // resuming did not turn it into a stop
}

TEST_F(ComponentTest, ProgressCarriesTheTaskIndexAndItsValuesInOrder) {
  struct Values {
    int index, frame, fps, duration;
    float quality, bitRate;
    int64_t size;
    int total;
  };
  std::vector<Values> seen;
  component.SetOnProgress([&](int index, int frame, int fps, int duration, float quality,
                              float bitRate, int64_t size, int total) {
    seen.push_back({index, frame, fps, duration, quality, bitRate, size, total});
  });
  // Task 0 (EndAtOnce) reports no progress, so the only event is task 1's. Traced through
  // ScriptedTask::Progress(3, 5000000000): fps 25, duration 40 × 3 = 120, quality 2.5, bit rate
  // 512, total 2000, and a size above 2^32 that must pass through as int64_t.
  AddTasks({EndAtOnce, [](ScriptedTask& t) {
              t.Progress(3, 5000000000LL);
              t.EndLoop();
            }});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].index, 1);
  EXPECT_EQ(seen[0].frame, 3);
  EXPECT_EQ(seen[0].fps, 25);
  EXPECT_EQ(seen[0].duration, 120);
  EXPECT_EQ(seen[0].quality, 2.5f);
  EXPECT_EQ(seen[0].bitRate, 512.0f);
  EXPECT_EQ(seen[0].size, 5000000000LL);
  EXPECT_EQ(seen[0].total, 2000);
}

// A library log line reaches OnLog with the index of the task whose thread made the call.
TEST_F(ComponentTest, LibraryLogLinesGoToTheTaskOnTheCallingThread) {
  // Runs once on a worker (1) and once on the calling thread (0). Clearing tasks, made and scripts
  // means each pass again makes tasks 0 and 1, and the new recorder's handlers replace the old
  // ones so each pass counts only its own lines.
  for (int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    component.ClearAllTasks();
    component.made.clear();
    component.scripts.clear();
    EventRecorder local;
    local.Attach(component);
    auto script = [](ScriptedTask& t) {
      lavu.av_log(nullptr, AV_LOG_INFO, "partial ");
      lavu.av_log(nullptr, AV_LOG_INFO, "line %d\n", 7);
      lavu.av_log(t.DefaultFormatContext(), AV_LOG_ERROR, "with context\n");
      lavu.av_log(nullptr, AV_LOG_DEBUG, "too detailed\n");  // below the component's level
      t.Tick("engine line");
      t.EndLoop();
    };
    AddTasks({EndAtOnce, script});
    component.StartConversion(threads);
    ASSERT_TRUE(PumpUntil([&] { return local.AllDone(); }));

    std::vector<LogRecord> fromTask;
    for (const LogRecord& r : local.Logs()) {
      // Only task 1's lines are kept; the first two calls pass nullptr, so their index can come
      // only from the thread that made them.
      if (r.index == 1) fromTask.push_back(r);
    }
    // Three lines: the two INFO pieces joined into one at the newline, the ERROR line with its
    // context prefix, and the engine's Tick line; the DEBUG line is dropped.
    ASSERT_EQ(fromTask.size(), 3u);
    EXPECT_EQ(fromTask[0].text, "partial line 7");
    EXPECT_EQ(fromTask[0].level, llInfo);
    // The prefix is a name, then " @ ", then at least eight uppercase hex digits; the digits vary
    // from run to run, so the text is matched by pattern.
    EXPECT_TRUE(
        std::regex_match(fromTask[1].text, std::regex(R"(\[[^ ]+ @ [0-9A-F]{8,}\]with context)")))
        << fromTask[1].text;
    EXPECT_EQ(fromTask[1].level, llError);
    EXPECT_EQ(fromTask[2].text, "engine line");
    EXPECT_EQ(fromTask[2].level, llInfo);
  }
}

// The calls come from a thread that runs no task, so the line gets index -1; the first call has no
// newline, so the pair becomes the single line "nobody's line".
TEST_F(ComponentTest, LibraryLogLinesFromOtherThreadsHaveNoTask) {
  std::thread([] {
    lavu.av_log(nullptr, AV_LOG_WARNING, "nobody's %s", "line");
    lavu.av_log(nullptr, AV_LOG_WARNING, "\n");
  }).join();
  const auto logs = recorder.Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].index, -1);
  // A library WARNING arrives at OnLog as llError.
  EXPECT_EQ(logs[0].level, llError);
  EXPECT_EQ(logs[0].text, "nobody's line");
}

TEST_F(ComponentTest, LogLevelFiltersLibraryLines) {
  // At llError a WARNING shows and an INFO does not; at llQuiet even an ERROR is dropped; so of
  // the three calls only "shown" is recorded, without its newline.
  component.SetLogLevel(llError);
  lavu.av_log(nullptr, AV_LOG_INFO, "hidden\n");
  lavu.av_log(nullptr, AV_LOG_WARNING, "shown\n");
  component.SetLogLevel(llQuiet);
  lavu.av_log(nullptr, AV_LOG_ERROR, "hidden too\n");
  // Sets back llInfo, the default checked in PropertiesAndTheirLimits.
  component.SetLogLevel(llInfo);
  const auto logs = recorder.Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].text, "shown");
}

TEST_F(ComponentTest, AddInputFileOfAMissingFileFails) {
  AddTasks({EndAtOnce});
  // A spare script is pushed so CreateTask has one if it is called; the failed add still leaves
  // TaskCount at 1.
  component.scripts.push_back(EndAtOnce);
  const std::string missing = (folder.path() / "missing.avi").string();
  EXPECT_EQ(component.AddInputFile(missing), -1);
  EXPECT_EQ(component.TaskCount(), 1);
  // The error is the text OpenErrorText builds for this path with AVERROR(ENOENT).
  EXPECT_EQ(component.LastError(), OpenErrorText(missing, AVERROR(ENOENT)));
}

// Reading a FIFO without a writer would hold the caller's thread for ever: refused at once,
// as are devices and folders.
TEST_F(ComponentTest, AddInputFileRefusesWhatIsNotARegularFile) {
  const std::string fifo = (folder.path() / "pipe.avi").string();
  // mkfifo comes from <sys/stat.h>; mode 0600 lets only this user read and write the FIFO.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path, error;
  } cases[] = {
      {fifo, fifo + ": not a regular file but a FIFO"},
      {"/dev/zero", "/dev/zero: not a regular file but a device"},
      {folder.path().string(), folder.path().string() + ": not a regular file but a folder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(component.AddInputFile(c.path), -1) << c.path;
    EXPECT_EQ(component.LastError(), c.error);
  }
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_TRUE(component.made.empty()) << "refused before any task is made";
}

TEST_F(ComponentTest, AddInputFileKeepsTheRecordAndRejectsBadOptions) {
  // One script for each attempt; the second attempt is refused over its format, so its script may
  // never be used.
  component.scripts = {EndAtOnce, EndAtOnce};
  TInputOptions input;
  input.StartTime = 500;
  ASSERT_EQ(component.AddInputFile(FixturePath(Fixture::Avi).string(), &input), 0);
  EXPECT_EQ(component.TaskInputOptions(0).FileName, FixturePath(Fixture::Avi).string());
  EXPECT_EQ(component.TaskInputOptions(0).StartTime, 500);

  input.ForceFormat = "nosuchformat";
  EXPECT_EQ(component.AddInputFile(FixturePath(Fixture::Avi).string(), &input), -1);
  EXPECT_EQ(component.LastError(), "Unknown input format: nosuchformat");
  EXPECT_EQ(component.TaskCount(), 1);
}

TEST_F(ComponentTest, AssignOutputFileWithARejectedOptionFailsAndKeepsTheTask) {
  AddTasks({EndAtOnce});
  TOutputOptions output;
  // A height of 241 is odd, so the frame size is refused with the message below, and the task
  // added earlier is kept.
  output.FrameSize = "320x241";
  EXPECT_FALSE(component.AssignOutputFile(0, (folder.path() / "x.avi").string(), &output));
  EXPECT_EQ(component.LastError(), "Frame size must be a multiple of 2");
  EXPECT_EQ(component.TaskCount(), 1);
  // With TaskCount at 1 there is no index 1, so the call throws rather than returning false.
  EXPECT_THROW(component.AssignOutputFile(1, "y.avi"), std::out_of_range);
}

TEST_F(ComponentTest, AssignOutputFileKeepsTheRecordAndItsHookChoice) {
  component.scripts = {EndAtOnce};
  ASSERT_EQ(component.AddInputFile(FixturePath(Fixture::Avi).string()), 0);
  TOutputOptions output;
  output.HookRanges = "2000-3000,0-1000";
  ASSERT_TRUE(component.AssignOutputFile(0, (folder.path() / "h.avi").string(), &output))
      << component.LastError();
  EXPECT_EQ(component.TaskOutputOptions(0).FileName, (folder.path() / "h.avi").string());
  // Ranges given out of order come back sorted by start and multiplied by 1000: 0-1000 becomes {0,
  // 1000000} and 2000-3000 becomes {2000000, 3000000}.
  EXPECT_EQ(component.TaskHookRanges(0),
            (std::vector<THookRange>{{0, 1000000}, {2000000, 3000000}}));
  // Neither BeforeHook nor CustomHook is set in these options, and the task gets neither hook
  // callback.
  EXPECT_FALSE(Task(0).onBeforeHook);
  EXPECT_FALSE(Task(0).onCustomHook);
}

TEST_F(ComponentTest, HookEventsCarryTheTaskIndex) {
  std::vector<std::string> seen;
  component.SetOnBeforeHook([&](int index, int64_t pts, THookAction& action) {
    seen.push_back("before " + std::to_string(index) + " " + std::to_string(pts));
    // haStop from the before hook keeps the script from calling the custom hook for that task.
    action = haStop;
  });
  component.SetOnCustomHook(
      [&](int index, THookBitmap& bitmap, int frame, int64_t pts, bool& update, bool&) {
        seen.push_back("custom " + std::to_string(index) + " " + std::to_string(frame) + " " +
                       std::to_string(pts) + " " + std::to_string(bitmap.width));
        update = true;
      });
  // The script calls whichever hook the component installed on the task, the way a run would, and
  // skips any that is unset.
  auto hooks = [](ScriptedTask& t) {
    THookAction action = haContinue;
    if (t.onBeforeHook) t.onBeforeHook(t, 40, action);
    if (action != haStop && t.onCustomHook) {
      THookBitmap bitmap;
      bitmap.width = 16;
      bool update = false, stop = false;
      t.onCustomHook(t, bitmap, 2, 80, update, stop);
    }
    t.EndLoop();
  };
  component.scripts = {hooks, hooks};
  // Task 0 gets only the before hook and task 1 only the custom hook, so each index raises one
  // event: "before 0 40" and "custom 1 2 80 16".
  for (bool custom : {false, true}) {
    const int index = component.AddInputFile(FixturePath(Fixture::Avi).string());
    TOutputOptions output;
    output.CustomHook = custom;
    output.BeforeHook = !custom;
    ASSERT_TRUE(component.AssignOutputFile(
        index, (folder.path() / (std::to_string(index) + ".avi")).string(), &output));
  }
  component.StartConversion(0);
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"before 0 40", "custom 1 2 80 16"}));
}

TEST_F(ComponentTest, DeleteTaskRenumbersTheTasksAfterIt) {
  AddTasks({EndAtOnce, EndAtOnce, EndAtOnce});
  component.DeleteTask(0);
  EXPECT_EQ(component.TaskCount(), 2);
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  // Once task 0 is deleted, the two tasks left run and report as 0 and 1.
  EXPECT_EQ(TerminatedIndexes(), (std::vector<int>{0, 1, -1}));
  EXPECT_THROW(component.DeleteTask(5), std::out_of_range);
}

// The conversion driver keeps at most as many tasks as run at once: it adds each next one
// while the others run, and takes out those whose end it has shown.
TEST_F(ComponentTest, TasksAddedDuringARunJoinIt) {
  AddTasks({WaitForRelease});
  component.StartConversion(2);
  ASSERT_TRUE(PumpUntil([&] { return Task(0).bodyStarted.load(); }));
  AddTasks({WaitForRelease, WaitForRelease});
  // A second StartConversion during the run adds the new tasks to that run; with two threads and
  // task 0 running, only task 1 can start.
  component.StartConversion(2);
  ASSERT_TRUE(PumpUntil([&] { return Task(1).bodyStarted.load(); }));
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(Task(2).bodyStarted) << "two at a time, the running one counted";
  EXPECT_EQ(Task(0).codecThreads.load(), MachineCores()) << "it started alone";
  EXPECT_EQ(Task(1).codecThreads.load(), CoreShare(2));

  // Pointers are kept because made follows creation order and DeleteTask leaves it as it is, so
  // after the deletion Task(i) no longer names list places.
  ScriptedTask* second = &Task(1);
  ScriptedTask* third = &Task(2);
  Task(0).release = true;
  ASSERT_TRUE(PumpUntil([&] { return third->bodyStarted.load(); }));
  EXPECT_EQ(third->codecThreads.load(), CoreShare(2));
  EXPECT_EQ(TerminatedIndexes(), std::vector<int>{0});
  // The ended task goes; the others report under their new places, and keep their serials.
  const uint64_t secondSerial = component.TaskSerial(1);
  // Serials follow a task across renumbering: the serial read at place 1 is found at place 0 after
  // DeleteTask(0).
  EXPECT_NE(component.TaskSerial(0), secondSerial);
  component.DeleteTask(0);
  EXPECT_EQ(component.TaskSerial(0), secondSerial);
  AddTasks({WaitForRelease});
  component.StartConversion(2);
  // The newest task is made.back(), whatever its list index.
  ScriptedTask* fourth = component.made.back();
  second->release = true;
  ASSERT_TRUE(PumpUntil([&] { return fourth->bodyStarted.load(); }));
  third->release = true;
  ASSERT_TRUE(PumpUntil([&] { return TerminatedIndexes().size() == 3u; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(recorder.AllDone()) << "the run ends with its last task, not before";
  fourth->release = true;
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  // Task 0 ended at index 0; after the deletion the second, third and fourth tasks report as 0, 1
  // and 2, then comes the run's single end.
  EXPECT_EQ(TerminatedIndexes(), (std::vector<int>{0, 0, 1, 2, -1}));
  PumpUntil([] { return false; }, 100ms);
  EXPECT_EQ(TerminatedIndexes().size(), 5u) << "one end of the run";

  // The run is over: the next call begins a run of its own.
  AddTasks({EndAtOnce});
  // A new run: the added task is alone, so it gets every core; the 7 records are the 5 from before
  // plus this task's end and its run's end.
  component.StartConversion(2);
  ASSERT_TRUE(PumpUntil([&] { return TerminatedIndexes().size() == 7u; }));
  EXPECT_EQ(TerminatedIndexes().back(), -1);
  EXPECT_EQ(component.made.back()->codecThreads.load(), MachineCores());
}

// A running task taken out of the list ends without a report: its index names the next
// task by then, which still runs in its place and reports under that index.
TEST_F(ComponentTest, ARunningTaskDeletedReportsNothingAndTheNextOneRuns) {
  AddTasks({TickUntilStopped, EndAtOnce});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return Task(0).bodyStarted.load(); }));
  // Deletes the task the single worker is running; TickUntilStopped ends only when a stop is
  // requested, so the deletion must request one.
  component.DeleteTask(0);
  ASSERT_TRUE(PumpUntil([&] { return recorder.AllDone(); }));
  const auto records = recorder.Terminations();
  ASSERT_EQ(TerminatedIndexes(), (std::vector<int>{0, -1}));
  // The record at index 0 belongs to the EndAtOnce task, which finished; by creation order it is
  // Task(1).
  EXPECT_TRUE(records[0].finished);
  EXPECT_TRUE(Task(1).bodyStarted);
}

// Handlers run under the component's lock and may call back into it, even to free the
// tasks while their own worker reports.
TEST_F(ComponentTest, HandlersMayCallBackIntoTheComponent) {
  std::atomic<bool> cleared{false};
  // This handler replaces the recorder's, so nothing is recorded here and the test waits on
  // cleared instead of AllDone.
  component.SetOnTerminate([&](int index, bool, bool, const std::string&) {
    component.PauseConversion();
    component.ResumeConversion();
    (void)component.LastError();
    if (index < 0) {
      // Clears the tasks from inside the run's own end report, while the component's lock is held
      // for the handler.
      component.ClearAllTasks();
      cleared = true;
    }
  });
  AddTasks({EndAtOnce, EndAtOnce});
  component.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return cleared.load(); }));
  EXPECT_EQ(component.TaskCount(), 0);
}

TEST_F(ComponentTest, ARunOfTasksThatRanBeforeEndsWithItsEvent) {
  for (int threads : {1, 0}) {
    SCOPED_TRACE(threads);
    component.ClearAllTasks();
    component.made.clear();
    component.scripts.clear();
    EventRecorder events;
    events.Attach(component);
    AddTasks({EndAtOnce, EndAtOnce});
    component.StartConversion(threads);
    ASSERT_TRUE(PumpUntil([&] { return events.AllDone(); }));
    // Nothing left to run: the run still ends, after StartConversion returned.
    component.StartConversion(threads);
    EXPECT_EQ(events.Terminations().size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return events.Terminations().size() == 4u; }));
    EXPECT_EQ(events.Terminations().back().index, -1);
    // A task added since runs; the ended ones are passed over.
    AddTasks({EndAtOnce});
    component.StartConversion(threads);
    ASSERT_TRUE(PumpUntil([&] { return events.Terminations().size() == 6u; }));
    std::vector<int> indexes;
    for (const TerminateRecord& r : events.Terminations()) indexes.push_back(r.index);
    // The first run's 0, 1 and -1, the empty run's -1, then the new task 2 and its run's -1; tasks
    // that ended before are not run again.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, -1, -1, 2, -1}));
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(events.Terminations().size(), 6u);
  }
}

TEST_F(ComponentTest, TheTaskOutputNameIsTheFileItsRunWrote) {
  // A plain component, so its own CreateTask makes converting tasks, not scripted ones.
  VUDozuvEVA real;
  EventRecorder events;
  events.Attach(real);
  const auto taken = folder.path() / "taken.avi";
  // A 20-byte file already stands at taken.avi, and the test checks at the end that it is
  // unchanged.
  std::ofstream(taken) << "a file of the user's";
  const struct {
    const char* name;
    const char* ext;  // the task record's further options
    const char* written;
  } cases[] = {
      {"taken.avi", "n", "taken-1.avi"},
      {"free.avi", "n", "free.avi"},
      {"free2.avi", "", "free2.avi"},
  };
  // TaskOutputFileName first returns the name as assigned; in the cases above, with ExtOptions "n"
  // a taken name is written as taken-1.avi and a free name as given, and with empty options the
  // name is kept.
  for (const auto& c : cases) {
    TOutputOptions options;
    options.ExtOptions = c.ext;
    const int index = real.AddInputFile(FixturePath(Fixture::Avi).string());
    ASSERT_GE(index, 0) << real.LastError();
    ASSERT_TRUE(real.AssignOutputFile(index, (folder.path() / c.name).string(), &options))
        << real.LastError();
    EXPECT_EQ(real.TaskOutputFileName(index), (folder.path() / c.name).string());
  }
  std::vector<std::string> whenEnded(std::size(cases));
  // Reads the name inside the end report, when it must already be the written one; Record keeps
  // AllDone working, since this handler replaces the recorder's.
  real.SetOnTerminate([&](int index, bool, bool, const std::string&) {
    if (index >= 0) whenEnded.at(index) = real.TaskOutputFileName(index);
    events.Record(index);
  });
  real.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return events.AllDone(); }, 60s));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string written = (folder.path() / cases[i].written).string();
    EXPECT_EQ(whenEnded[i], written);
    EXPECT_EQ(real.TaskOutputFileName(static_cast<int>(i)), written);
  }
  // taken.avi still holds its 20 bytes: the run wrote elsewhere instead of overwriting it.
  EXPECT_EQ(std::filesystem::file_size(taken), 20u);
}

// The threads of this process with `name`.
int ThreadsNamed(const std::string& name) {
  int count = 0;
  // Each thread of the process has a folder under /proc/self/task, with its name in the comm file;
  // getline drops the newline at its end.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

// A task stopped while its encoder does not return for long (SVT-AV1 at its slowest
// preset): it still ends within seconds, as stopped, leaving no output. The encoding
// thread is left to itself and ends when the encoder returns.
TEST_F(ComponentTest, StopEndsATaskWhoseEncoderDoesNotReturn) {
  ClipSpec spec{.fileName = "slow.avi", .width = 320, .height = 180, .audioCodec = ""};
  spec.frameCount = 20;
  const std::string input = WriteClip(spec, folder.path()).string();
  VUDozuvEVA real;
  EventRecorder events;
  events.Attach(real);
  TOutputOptions options;
  options.VideoCodec = "libsvtav1";
  options.ExtOptions = "preset=0";
  const int index = real.AddInputFile(input);
  ASSERT_GE(index, 0) << real.LastError();
  const auto output = folder.path() / "slow.webm";
  ASSERT_TRUE(real.AssignOutputFile(index, output.string(), &options)) << real.LastError();
  real.StartConversion(1);
  // One second for the run to reach its encoder; a single fx-encode thread confirms that it did.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(ThreadsNamed("fx-encode"), 1) << "not encoding";
  const auto stopped = std::chrono::steady_clock::now();
  real.StopConversion();
  ASSERT_TRUE(PumpUntil([&] { return events.AllDone(); }, 60s));
  const std::vector<TerminateRecord> ends = events.Terminations();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_FALSE(ends[0].finished);
  EXPECT_FALSE(ends[0].exception) << ends[0].message;
  // The end must come within 5s of the stop, although the encoder itself may keep running far
  // longer.
  EXPECT_LT(ends[0].at - stopped, 5s);
  // The only entry left in the folder is the input clip, so the stopped run left no output file
  // behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path(), input);
  // The encoding thread ends by itself once the encoder returns; the test allows up to 120s for
  // that.
  EXPECT_TRUE(PumpUntil([] { return ThreadsNamed("fx-encode") == 0; }, 120s));
}

TEST_F(ComponentTest, TheDefaultEngineReportsItsRunsEnd) {
  // No scripted run: whatever the engine does, every task ends once, then the run.
  VUDozuvEVA real;
  EventRecorder events;
  events.Attach(real);
  for (int i = 0; i < 2; ++i) {
    const int index = real.AddInputFile(FixturePath(Fixture::Avi).string());
    ASSERT_EQ(index, i) << real.LastError();
    ASSERT_TRUE(real.AssignOutputFile(
        index, (folder.path() / ("real" + std::to_string(i) + ".avi")).string()))
        << real.LastError();
  }
  // With one worker the two tasks run in turn, so the records must come as 0, 1, then -1; finished
  // and exception are not checked.
  real.StartConversion(1);
  ASSERT_TRUE(PumpUntil([&] { return events.AllDone(); }, 60s));
  std::vector<int> indexes;
  for (const TerminateRecord& r : events.Terminations()) indexes.push_back(r.index);
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, -1}));
}

}  // namespace
