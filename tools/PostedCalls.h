#pragma once
// A queue of calls posted from any thread and run on the one thread that drains it: the
// batch form's stand-in for a window's event loop.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class PostedCalls {
 public:
  using Clock = std::chrono::steady_clock;

  // Any thread; never waits for the draining thread.
  void Post(std::function<void()> call);
  // Runs the posted calls in order until none is left and `deadline` has passed; waits
  // for calls meanwhile. Only the draining thread calls it.
  void RunUntil(Clock::time_point deadline);

 private:
  std::mutex mutex_;  // protects calls_
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};
