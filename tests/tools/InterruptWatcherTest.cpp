/*
 * Tests InterruptWatcher by raising SIGINT and SIGTERM inside the test process. The first signal
 * must run the callback on a thread other than the one that raised it and record which signal
 * came; the SIGINT action found before the watcher must return once it is destroyed; a second
 * signal must end the process at once with 128 plus the signal number. Calls lets the test wait
 * across threads for the callback through a mutex and a condition variable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "tools/InterruptWatcher.h"

namespace {

using namespace std::chrono_literals;

// Records the calls of the interrupt callback.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  std::thread::id thread;

  // Runs on the watcher's thread and stores that thread's id, so the test can tell the callback
  // did not run on the thread that raised the signal.
  void Record() {
    std::lock_guard lock(mutex);
    ++count;
    thread = std::this_thread::get_id();
    changed.notify_all();
  }
  bool WaitFor(int wanted) {
    std::unique_lock lock(mutex);
    // Waits at most five seconds; the predicate also covers a call made before the wait began.
    // False means the callback never came.
    return changed.wait_for(lock, 5s, [&] { return count >= wanted; });
  }
};

TEST(InterruptWatcher, FirstSignalReachesTheCallbackOnItsOwnThread) {
  for (int signal : {SIGINT, SIGTERM}) {
    // A fresh Calls and watcher for each signal, so each round starts uninterrupted.
    Calls calls;
    InterruptWatcher watcher([&] { calls.Record(); });
    EXPECT_FALSE(watcher.Interrupted());
    std::raise(signal);
    ASSERT_TRUE(calls.WaitFor(1)) << signal;
    EXPECT_TRUE(watcher.Interrupted());
    EXPECT_EQ(watcher.Signal(), signal) << "the exit status tells Ctrl-C from the others";
    EXPECT_NE(calls.thread, std::this_thread::get_id());
  }
}

TEST(InterruptWatcher, PreviousHandlerComesBack) {
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  // SIG_IGN is installed and the action found before is kept in before, so the test can restore
  // it.
  sigaction(SIGINT, &ignore, &before);
  {
    InterruptWatcher watcher([] {});
  }
  // Putting before back also returns what the watcher left installed; SIG_IGN there shows the
  // watcher restored the action it found.
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(InterruptWatcherDeathTest, SecondSignalQuitsAtOnce) {
  // The threadsafe style runs the death test in a freshly started process, which matters because
  // the watcher runs a thread of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          // The callback never returns: only the second signal can end this.
          InterruptWatcher watcher([] { std::this_thread::sleep_for(1h); });
          std::raise(c.signal);
          std::raise(c.signal);
          std::this_thread::sleep_for(10s);
        },
        ::testing::ExitedWithCode(c.status), "")
        << c.signal;
  }
}

}  // namespace
