#pragma once
// Worker threads of the engine: created suspended (not yet running), started by
// Resume(), and freeing themselves when their body ends.

#include <atomic>
#include <thread>

class TCustomFFmpeg;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using ThreadId = std::thread::id;  // a default-constructed id means "no thread"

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

// Runs an engine object's conversion.
class TFFmpegThread final : public TSelfFreeingThread {
 public:
  TFFmpegThread(TCustomFFmpeg* engine, TThreadPriority priority)
      : TSelfFreeingThread(priority), engine_(engine) {}

 private:
  void Execute() override;
  TCustomFFmpeg* engine_;
};

// Reports the termination of an engine object that was stopped before it ever ran.
class TDoTerminateThread final : public TSelfFreeingThread {
 public:
  explicit TDoTerminateThread(TCustomFFmpeg* engine)
      : TSelfFreeingThread(tpIdle), engine_(engine) {}

 private:
  void Execute() override;
  TCustomFFmpeg* engine_;
};
