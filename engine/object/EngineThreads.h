#pragma once
// Worker threads of the engine: created suspended (not yet running), started by
// Resume(), and freeing themselves when their body ends.

#include <atomic>
#include <functional>
#include <thread>

#include "engine/Engine.h"

class TSelfFreeingThread {
 public:
  TSelfFreeingThread(const TSelfFreeingThread&) = delete;
  TSelfFreeingThread& operator=(const TSelfFreeingThread&) = delete;

  void SetPriority(TThreadPriority priority) { priority_ = priority; }
  // Starts the thread the first time; later calls do nothing. After the start the
  // object belongs to the thread, which deletes it at its end.
  void Resume();
  bool Started() const { return started_; }

 protected:
  explicit TSelfFreeingThread(TThreadPriority priority) : priority_(priority) {}
  virtual ~TSelfFreeingThread() = default;
  virtual void Execute() = 0;

 private:
  std::atomic<TThreadPriority> priority_;
  std::atomic<bool> started_{false};
};

// Runs an engine object's conversion: `run` is its body.
class TFFmpegThread final : public TSelfFreeingThread {
 public:
  TFFmpegThread(std::function<void()> run, TThreadPriority priority)
      : TSelfFreeingThread(priority), run_(std::move(run)) {}

 private:
  void Execute() override { run_(); }
  std::function<void()> run_;
};

// Reports the termination of an engine object that was stopped before it ever ran:
// `terminate` is its body.
class TDoTerminateThread final : public TSelfFreeingThread {
 public:
  explicit TDoTerminateThread(std::function<void()> terminate)
      : TSelfFreeingThread(tpIdle), terminate_(std::move(terminate)) {}

 private:
  void Execute() override { terminate_(); }
  std::function<void()> terminate_;
};
