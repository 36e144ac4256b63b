#pragma once

#include <condition_variable>
#include <mutex>

// A gate a worker passes at its safe points: closed, it holds the worker there until
// opened. POSIX threads cannot be suspended from outside, so a paused worker waits here.
class PauseGate {
 public:
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    closed_ = false;
    opened_.notify_all();
  }
  bool Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  // Returns at once when open; otherwise when someone opens it.
  void Pass() {
    std::unique_lock lock(mutex_);
    ++holding_;
    opened_.wait(lock, [this] { return !closed_; });
    --holding_;
  }
  // True while a thread waits in Pass().
  bool Holding() const {
    std::lock_guard lock(mutex_);
    return holding_ > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_ = false;  // guarded by mutex_
  int holding_ = 0;      // guarded by mutex_
};
