#pragma once
// What the component tests share: an event loop, engine objects whose run is a script,
// a component that makes them, and a thread-safe record of the events it raises.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "component/EngineComponent.h"
#include "tests/fixtures/MediaFixtures.h"

using namespace std::chrono_literals;

// The process's Qt application object, for the start timers; made on first use.
inline QCoreApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "component_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Processes events until `done` holds or `timeout` passes; returns `done`'s last value.
template <class Predicate>
bool PumpUntil(Predicate done, std::chrono::milliseconds timeout = 10s) {
  TestApplication();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// An engine object whose run is a script instead of a transcode.
class ScriptedTask : public TFFmpeg {
 public:
  using Body = std::function<void(ScriptedTask&)>;
  explicit ScriptedTask(Body body) : body_(std::move(body)) {}
  ~ScriptedTask() override { Destroy(); }

  // The script's tools, as the transcode loop uses them.
  void Tick(const std::string& text) { Log(1, text); }
  void Progress(int frameNumber, int64_t sizeBytes) {
    PausePoint();
    if (onProgress)
      onProgress(*this, frameNumber, 25, 40 * frameNumber, 2.5f, 512.0f, sizeBytes, 2000);
  }
  void EndLoop() { LoopEnded(); }

  std::atomic<bool> bodyStarted{false};
  std::atomic<bool> release{false};  // for scripts that wait to be let go
  std::atomic<std::thread::id> bodyThread{};
  std::atomic<int> codecThreads{0};  // what the component gave the run

 protected:
  void Transcode() override {
    bodyThread = std::this_thread::get_id();
    codecThreads = CodecThreads();
    bodyStarted = true;
    body_(*this);
  }

 private:
  Body body_;
};

// Scripts.
inline void EndAtOnce(ScriptedTask& t) { t.EndLoop(); }
inline void TickUntilStopped(ScriptedTask& t) {
  for (int frame = 1; !t.StopRequested(); ++frame) {
    t.Progress(frame, frame * 1000);
    std::this_thread::sleep_for(1ms);
  }
  t.EndLoop();
}
inline void WaitForRelease(ScriptedTask& t) {
  while (!t.release && !t.StopRequested()) std::this_thread::sleep_for(1ms);
  t.EndLoop();
}

// A component whose tasks run the scripts it is given, in order of AddInputFile.
class ScriptedComponent : public VUDozuvEVA {
 public:
  std::vector<ScriptedTask::Body> scripts;
  std::vector<ScriptedTask*> made;  // alive while in the list

 protected:
  std::unique_ptr<TFFmpeg> CreateTask() override {
    auto task = std::make_unique<ScriptedTask>(scripts.at(made.size()));
    made.push_back(task.get());
    return task;
  }
};

struct TerminateRecord {
  int index;
  bool finished;
  bool exception;
  std::string message;
  std::thread::id thread;
  std::chrono::steady_clock::time_point at;
};

struct LogRecord {
  int index;
  TLogLevel level;
  std::string text;
};

// Records OnTerminate and OnLog; readable from the test's thread while tasks run.
class EventRecorder {
 public:
  void Attach(VUDozuvEVA& component) {
    component.SetOnTerminate(
        [this](int index, bool finished, bool exception, const std::string& message) {
          std::lock_guard lock(mutex_);
          terminations_.push_back({index, finished, exception, message, std::this_thread::get_id(),
                                   std::chrono::steady_clock::now()});
        });
    component.SetOnLog([this](int index, TLogLevel level, const std::string& text) {
      std::lock_guard lock(mutex_);
      logs_.push_back({index, level, text});
    });
  }
  std::vector<TerminateRecord> Terminations() const {
    std::lock_guard lock(mutex_);
    return terminations_;
  }
  std::vector<LogRecord> Logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
  }
  // For a handler of the test's own that replaces the recording one.
  void Record(int index) {
    std::lock_guard lock(mutex_);
    terminations_.push_back(
        {index, false, false, "", std::this_thread::get_id(), std::chrono::steady_clock::now()});
  }
  bool AllDone() const {
    std::lock_guard lock(mutex_);
    return !terminations_.empty() && terminations_.back().index == -1;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<TerminateRecord> terminations_;
  std::vector<LogRecord> logs_;
};

// A folder of this test's own, removed at its end.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("flarovex-component-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline std::atomic<int> counter_{0};
  std::filesystem::path path_;
};
