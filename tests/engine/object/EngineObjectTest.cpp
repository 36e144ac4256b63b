/*
 * Tests the lifecycle of the conversion engine object: starting synchronously or on a worker
 * thread, refusing to start without files, pausing, stopping, destroying, resetting and setting
 * the log level. ScriptedTask derives from TFFmpeg and replaces the conversion body with a script.
 * It records each log line and what the onTerminate callback saw: the thread, Finished,
 * ExceptionRaised and a count. Asynchronous tests follow Start(true), then ResumeWorker, then
 * WaitUntil polling, because the worker does not run the body until resumed. The fixture loads the
 * media libraries before each test, since one test unloads them.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/object/FFmpegParts.h"
#include "media/MediaLibraries.h"

using namespace std::chrono_literals;

namespace {

// Polls until `condition` holds; gives up after a generous while so that a broken
// engine fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& condition) {
  // Polls every 2 ms for at most 20 s, so a passing test costs little and a hung engine still
  // fails in bounded time.
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(2ms)) {
    if (condition()) return true;
  }
  // One last check after the deadline, so a condition that became true during the final sleep
  // still counts.
  return condition();
}

// A task whose conversion body is a script, and which records what it reports.
class ScriptedTask : public TFFmpeg {
 public:
  using Body = std::function<void(ScriptedTask&)>;

  // The callbacks capture this, so they must not outlive the object; the destructor's Destroy call
  // handles that.
  explicit ScriptedTask(Body body = {}) : body_(std::move(body)) {
    // onLog may run on the worker while the test thread reads Logs(), hence the mutex around
    // logs_.
    onLog = [this](TCustomFFmpeg&, int level, const std::string& text) {
      std::lock_guard lock(mutex_);
      // Entries read "level text". For example, Tick("tick") becomes "1 tick", and a refusal or
      // engine error is logged at level -1.
      logs_.push_back(std::to_string(level) + " " + text);
    };
    // The plain fields are written before the atomic increment, so a waiter that sees
    // terminations_ change also sees those fields.
    onTerminate = [this](TCustomFFmpeg& engine) {
      terminateThread_ = std::this_thread::get_id();
      finishedAtTerminate_ = engine.Finished();
      exceptionAtTerminate_ = engine.ExceptionRaised();
      ++terminations_;
    };
  }
  // Destroy runs here, in the derived destructor, so the worker has ended before body_, mutex_ and
  // logs_ are destroyed; the base destructor runs only after them.
  ~ScriptedTask() override { Destroy(); }

  // Placeholder entries: enough for Start's checks, nothing to open or close.
  void AddFiles(int inputs, int outputs) {
    // Default-constructed entries only pass the file-count checks; nothing in them can be opened.
    inputFiles_.resize(inputs);
    outputFiles_.resize(outputs);
  }
  std::vector<std::string> Logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
  }
  size_t LogCount() const { return Logs().size(); }

  // The script's tools.
  void Tick(const std::string& text) { Log(1, text); }
  // A pause point inside the body is where the worker blocks while paused.
  void Pause() { PausePoint(); }
  // Marks the conversion loop as ended; in these tests, Finished() is true at termination only
  // when the body called this and the run was not stopped.
  void EndLoop() { LoopEnded(); }

  std::atomic<int> terminations_{0};
  std::atomic<int> bodyRuns_{0};
  std::atomic<bool> bodyEnded_{false};
  std::thread::id bodyThread_;
  std::thread::id terminateThread_;
  bool finishedAtTerminate_ = false;
  bool exceptionAtTerminate_ = false;

 protected:
  // Runs on whichever thread Start chose; bodyEnded_ stays false if the body throws.
  void Transcode() override {
    ++bodyRuns_;
    bodyThread_ = std::this_thread::get_id();
    if (body_) body_(*this);
    bodyEnded_ = true;
  }

 private:
  Body body_;
  mutable std::mutex mutex_;
  std::vector<std::string> logs_;
};

// Ticks until a stop is asked, then ends its loop.
void TickUntilStopped(ScriptedTask& task) {
  // Each pass logs, so a test waiting for LogCount() > 0 knows the worker is inside the body.
  while (!task.StopRequested()) {
    task.Tick("tick");
    std::this_thread::sleep_for(1ms);
  }
  // Even after this call, a stopped run reports Finished() as false (see StopWhileRunning).
  task.EndLoop();
}

class EngineObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError(); }
};

struct RefusalCase {
  int inputs;
  int outputs;
  const char* message;
};

// With no inputs and no outputs, the output check wins, so that case expects the output message.
TEST_F(EngineObjectTest, StartWithoutFilesTerminatesOnceWithTheReason) {
  const RefusalCase cases[] = {
      {1, 0, "Must supply at least one output file"},
      {0, 1, "Must supply at least one input file"},
      {0, 0, "Must supply at least one output file"},
  };
  for (const RefusalCase& c : cases) {
    for (bool asynchronous : {false, true}) {
      ScriptedTask task;
      task.AddFiles(c.inputs, c.outputs);
      // Start returns nullptr both on refusal and after any synchronous run, so the return value
      // alone does not show failure.
      EXPECT_EQ(task.Start(asynchronous), nullptr);
      EXPECT_EQ(task.terminations_, 1) << c.message;
      EXPECT_EQ(task.bodyRuns_, 0);
      EXPECT_TRUE(task.ExceptionRaised());
      EXPECT_FALSE(task.Finished());
      EXPECT_EQ(task.ExceptionMessage(), c.message);
      EXPECT_EQ(task.Logs(), std::vector<std::string>{std::string("-1 ") + c.message});
      // A refusal is reported on the caller's thread even when an asynchronous start was asked
      // for.
      EXPECT_EQ(task.terminateThread_, std::this_thread::get_id());
      EXPECT_TRUE(task.Terminated());
      // The one placeholder input added above is gone after the refusal.
      EXPECT_EQ(task.InputFileCount(), 0);  // files are freed
    }
  }
}

TEST_F(EngineObjectTest, SynchronousStartRunsOnTheCallersThread) {
  ScriptedTask task([](ScriptedTask& t) { t.EndLoop(); });
  task.AddFiles(1, 1);
  EXPECT_EQ(task.Start(false), nullptr);
  EXPECT_EQ(task.bodyRuns_, 1);
  EXPECT_EQ(task.bodyThread_, std::this_thread::get_id());
  EXPECT_EQ(task.terminations_, 1);
  EXPECT_TRUE(task.finishedAtTerminate_);
  EXPECT_FALSE(task.exceptionAtTerminate_);
  EXPECT_EQ(task.ExceptionMessage(), "");
  EXPECT_FALSE(task.Running());
  EXPECT_TRUE(task.Terminated());

  // Terminated: a second start is refused and runs nothing.
  EXPECT_EQ(task.Start(false), nullptr);
  EXPECT_EQ(task.Start(true), nullptr);
  EXPECT_EQ(task.bodyRuns_, 1);
  EXPECT_EQ(task.terminations_, 1);
}

TEST_F(EngineObjectTest, AsynchronousStartWaitsForResumeAndRunsOnItsWorker) {
  ScriptedTask task([](ScriptedTask& t) { t.EndLoop(); });
  task.AddFiles(1, 1);
  TFFmpegThread* thread = task.Start(true, tpNormal);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(task.Running());
  EXPECT_EQ(task.Start(true), nullptr);  // already running
  // Gives a worker that ran at once time to show itself; bodyRuns_ still 0 proves it waits for
  // ResumeWorker.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(task.bodyRuns_, 0);  // created suspended

  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.terminations_ == 1; }));
  EXPECT_NE(task.bodyThread_, std::this_thread::get_id());
  EXPECT_EQ(task.terminateThread_, task.bodyThread_);
  // WorkerThreadId keeps the ended worker's id, while HasWorkerThread reports that no worker
  // remains.
  EXPECT_EQ(task.WorkerThreadId(), task.bodyThread_);
  EXPECT_TRUE(task.finishedAtTerminate_);
  EXPECT_FALSE(task.HasWorkerThread());
}

TEST_F(EngineObjectTest, EngineErrorDuringTheRunBecomesTheExceptionFlag) {
  // The exception's text becomes ExceptionMessage, is logged at -1, and leaves Finished false.
  ScriptedTask task([](ScriptedTask&) { throw FFMpegException("Unknown encoder 'x'"); });
  task.AddFiles(1, 1);
  task.Start(false);
  EXPECT_EQ(task.terminations_, 1);
  EXPECT_FALSE(task.finishedAtTerminate_);
  EXPECT_TRUE(task.exceptionAtTerminate_);
  EXPECT_EQ(task.ExceptionMessage(), "Unknown encoder 'x'");
  EXPECT_EQ(task.Logs(), std::vector<std::string>{"-1 Unknown encoder 'x'"});
}

// Finished, once set by EndLoop, survives a later engine error; both flags are true together.
TEST_F(EngineObjectTest, ErrorAfterTheLoopEndedKeepsFinished) {
  ScriptedTask task([](ScriptedTask& t) {
    t.EndLoop();
    throw FFMpegException("trailer failed");
  });
  task.AddFiles(1, 1);
  task.Start(false);
  EXPECT_TRUE(task.finishedAtTerminate_);
  EXPECT_TRUE(task.exceptionAtTerminate_);
}

TEST_F(EngineObjectTest, StopWhileRunningEndsUnfinishedWithoutException) {
  ScriptedTask task(TickUntilStopped);
  task.AddFiles(1, 1);
  ASSERT_NE(task.Start(true), nullptr);
  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.LogCount() > 0; }));
  task.StopTask();
  ASSERT_TRUE(WaitUntil([&] { return task.terminations_ == 1; }));
  EXPECT_FALSE(task.finishedAtTerminate_);
  EXPECT_FALSE(task.exceptionAtTerminate_);
}

// No files and no start: the stop alone triggers the one termination report, which comes from a
// separate thread.
TEST_F(EngineObjectTest, StopBeforeStartReportsOnceFromAThreadOfItsOwn) {
  TFFmpeg task;
  std::atomic<int> terminations{0};
  std::thread::id reporter;
  bool finished = true, exception = true;
  task.onTerminate = [&](TCustomFFmpeg& engine) {
    reporter = std::this_thread::get_id();
    finished = engine.Finished();
    exception = engine.ExceptionRaised();
    ++terminations;
  };
  task.StopTask();
  task.StopTask();  // a second stop must not report again
  // The report arrives asynchronously, so it is awaited before Destroy and the checks.
  ASSERT_TRUE(WaitUntil([&] { return terminations >= 1; }));
  task.Destroy();
  EXPECT_EQ(terminations, 1);
  EXPECT_NE(reporter, std::this_thread::get_id());
  EXPECT_FALSE(finished);
  EXPECT_FALSE(exception);
  EXPECT_TRUE(task.Terminated());
  // Stop and Destroy on an already terminated object do not report a second time.
  task.StopTask();
  task.Destroy();
  EXPECT_EQ(terminations, 1);
}

TEST_F(EngineObjectTest, PauseHoldsCallbacksUntilResume) {
  ScriptedTask task(TickUntilStopped);
  task.AddFiles(1, 1);
  ASSERT_NE(task.Start(true), nullptr);
  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.LogCount() > 0; }));

  task.PauseTask();
  // The count is read only once the worker is blocked at its pause point; otherwise a tick still
  // in flight could land after heldAt.
  ASSERT_TRUE(WaitUntil([&] { return task.WorkerHeldAtPause(); }));
  const size_t heldAt = task.LogCount();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(task.LogCount(), heldAt);
  // A paused task still counts as running.
  EXPECT_TRUE(task.Running());

  task.ResumeTask();
  ASSERT_TRUE(WaitUntil([&] { return task.LogCount() > heldAt; }));

  // Paused again, a stop still gets through and the task reports its end.
  task.PauseTask();
  ASSERT_TRUE(WaitUntil([&] { return task.WorkerHeldAtPause(); }));
  // A stop reaches a worker that is held at a pause point, and that run reports unfinished.
  task.StopTask();
  ASSERT_TRUE(WaitUntil([&] { return task.terminations_ == 1; }));
  EXPECT_FALSE(task.finishedAtTerminate_);
}

TEST_F(EngineObjectTest, PauseBeforeResumeOrOnTheCallersThreadDoesNothing) {
  ScriptedTask task([](ScriptedTask& t) {
    // In a synchronous run no worker exists, so PauseTask has no effect and the following pause
    // point returns at once.
    t.PauseTask();  // runs on the caller's thread: no worker to pause
    t.Pause();
    t.Tick("after");
    t.EndLoop();
  });
  task.AddFiles(1, 1);
  task.Start(false);
  EXPECT_EQ(task.Logs(), std::vector<std::string>{"1 after"});
  EXPECT_TRUE(task.finishedAtTerminate_);
}

TEST_F(EngineObjectTest, DestroyStopsACooperativeWorker) {
  ScriptedTask task(TickUntilStopped);
  task.AddFiles(1, 1);
  ASSERT_NE(task.Start(true), nullptr);
  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.LogCount() > 0; }));
  // Destroy returns only after the cooperative body has noticed the stop and returned.
  task.Destroy();
  EXPECT_TRUE(task.bodyEnded_);
  EXPECT_EQ(task.terminations_, 1);
  EXPECT_FALSE(task.finishedAtTerminate_);
}

TEST_F(EngineObjectTest, DestroyNeverFreesUnderAWorkerThatIgnoresTheStop) {
  // A library call can hold the worker past the usual wait; the object must outlive it.
  ScriptedTask task([](ScriptedTask& t) {
    t.Tick("busy");
    // The body ignores the stop for 1.5 s, standing in for a blocking library call.
    std::this_thread::sleep_for(1500ms);
    t.EndLoop();
  });
  task.AddFiles(1, 1);
  ASSERT_NE(task.Start(true), nullptr);
  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.LogCount() > 0; }));
  task.Destroy();
  EXPECT_TRUE(task.bodyEnded_);
  EXPECT_EQ(task.terminations_, 1);
  // While waiting past its usual wait, Destroy logs this line at level 0, and it is the last
  // entry.
  EXPECT_EQ(task.Logs().back(), "0 Waiting for the conversion thread to end");
}

TEST_F(EngineObjectTest, DestroyOfAStartedButNeverResumedTaskLetsItEnd) {
  auto task = std::make_unique<ScriptedTask>(TickUntilStopped);
  task->AddFiles(1, 1);
  ASSERT_NE(task->Start(true), nullptr);
  // The worker was never resumed, yet Destroy still lets it run to its end and report once; the
  // body sees the stop straight away.
  task->Destroy();
  EXPECT_EQ(task->terminations_, 1);
  EXPECT_FALSE(task->finishedAtTerminate_);
  // Freed only after Destroy, so the worker cannot touch freed memory.
  task.reset();
}

TEST_F(EngineObjectTest, WorkerRunsAtTheAskedPriority) {
  int nice = 0;
  ScriptedTask task([&](ScriptedTask& t) {
    // Reads the nice value of the worker's own thread; tpIdle is expected to map to 19.
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    t.EndLoop();
  });
  task.AddFiles(1, 1);
  ASSERT_NE(task.Start(true, tpIdle), nullptr);
  task.ResumeWorker();
  ASSERT_TRUE(WaitUntil([&] { return task.terminations_ == 1; }));
  EXPECT_EQ(nice, 19);
}

TEST_F(EngineObjectTest, ResetEngineRestoresDefaultsAndTheRunState) {
  ScriptedTask task([](ScriptedTask& t) { t.EndLoop(); });
  // A reference into the engine's options; it is reused after ResetEngine to read the restored
  // defaults.
  EngineOptions& options = task.Options();
  options.audioVolume = 512;
  options.audioSampleRate = 8000;
  options.video.codecName = "flv";
  options.padColor.yuv = {0, 0, 0};
  options.recordingTimeUs = 10;
  task.AddFiles(1, 1);
  task.Start(false);
  ASSERT_TRUE(task.Terminated());

  // Clears Terminated and Finished and restores every option default checked below; a duration of
  // -1 stands for no recording-time limit.
  task.ResetEngine();
  EXPECT_FALSE(task.Terminated());
  EXPECT_FALSE(task.Finished());
  EXPECT_EQ(task.TotalOutputDurationMs(), -1);
  EXPECT_EQ(options.audioVolume, 256);
  EXPECT_EQ(options.audioSampleRate, 44100);
  EXPECT_EQ(options.audioChannels, 2);
  EXPECT_EQ(options.video.codecName, "");
  EXPECT_EQ(options.padColor.yuv, (std::array<int, 3>{16, 128, 128}));
  EXPECT_EQ(options.recordingTimeUs, INT64_MAX);
  EXPECT_EQ(options.video.frameLimit, INT32_MAX);
  EXPECT_EQ(options.intraDcPrecision, 8);
  EXPECT_FLOAT_EQ(options.muxPreloadS, 0.5f);
  EXPECT_FLOAT_EQ(options.muxMaxDelayS, 0.7f);
  EXPECT_FLOAT_EQ(options.audioQScale, -99999.0f);

  // A reset object runs again.
  task.AddFiles(1, 1);
  // Placeholder files must be added again before the second run.
  task.Start(false);
  EXPECT_EQ(task.bodyRuns_, 2);
}

// With the libraries unloaded, ResetEngine leaves both the terminated state and the changed option
// alone; the next test's SetUp loads them again.
TEST_F(EngineObjectTest, ResetEngineWithoutLibrariesChangesNothing) {
  UnloadMediaLibraries();
  ScriptedTask task([](ScriptedTask& t) { t.EndLoop(); });
  task.AddFiles(1, 1);
  task.Start(false);
  task.Options().audioVolume = 512;
  task.ResetEngine();
  EXPECT_TRUE(task.Terminated());
  EXPECT_EQ(task.Options().audioVolume, 512);
}

// Each verbosity maps to a library level, and both the library and the engine's cached level must
// agree with it.
TEST_F(EngineObjectTest, SetLogLevelReachesTheLibrariesAndTheRouter) {
  TFFmpeg engine;
  const struct {
    int verbosity;
    int libraryLevel;
  } cases[] = {{-1, AV_LOG_QUIET},
               {0, AV_LOG_WARNING},
               {1, AV_LOG_INFO},
               {2, AV_LOG_DEBUG},
               {3, AV_LOG_TRACE}};
  for (const auto& c : cases) {
    engine.SetLogLevel(c.verbosity);
    EXPECT_EQ(engine.Options().verbosity, c.verbosity);
    EXPECT_EQ(lavu.av_log_get_level(), c.libraryLevel);
    EXPECT_EQ(CachedLogLevel(), c.libraryLevel);
  }
  // Puts back the level the libraries were loaded with, so later tests log as before.
  lavu.av_log_set_level(MediaLibrariesLogLevel());
}

// Without a Transcode override, TFFmpeg's own run meets empty file entries; that ends as an
// exception with a message, not as Finished.
TEST_F(EngineObjectTest, RunOverFilesThatAreNotOpenFailsInsteadOfFinishing) {
  struct PlainTask : TFFmpeg {
    void AddFiles() {
      inputFiles_.resize(1);
      outputFiles_.resize(1);
    }
  } task;
  bool finished = true, exception = false;
  task.onTerminate = [&](TCustomFFmpeg& engine) {
    finished = engine.Finished();
    exception = engine.ExceptionRaised();
  };
  task.AddFiles();
  task.Start(false);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(exception);
  EXPECT_NE(task.ExceptionMessage(), "");
}

}  // namespace
