#pragma once
// Ctrl-C (SIGINT), SIGTERM, a closed terminal (SIGHUP) and a closed output pipe (SIGPIPE)
// while a conversion runs: the first one is handed to a thread of the watcher, which may
// call anything (such as the engine's stop request); the signal handler itself only
// writes one byte to a pipe. A second signal (not a repeated SIGPIPE, which every later
// write to the closed pipe raises) removes the temporary outputs and ends the process at
// once with status 128 + the signal's number.
// One watcher at a time; the previous handlers come back when it is destroyed.

#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

class InterruptWatcher {
 public:
  // `onInterrupt` runs on the watcher's thread, at most once.
  explicit InterruptWatcher(std::function<void()> onInterrupt);
  ~InterruptWatcher();
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

  // True once the first signal has been handled by the watcher's thread.
  bool Interrupted() const { return interrupted_; }
  // The first signal's number once Interrupted(), else 0.
  int Signal() const { return interrupted_ ? signal_.load() : 0; }

 private:
  void Watch();

  std::function<void()> onInterrupt_;
  std::atomic<bool> interrupted_{false};
  std::atomic<int> signal_{0};
  int pipe_[2] = {-1, -1};
  // The handlers the watched signals had before, in the order of kWatchedSignals.
  std::array<struct sigaction, 4> previous_{};
  std::thread thread_;
};
