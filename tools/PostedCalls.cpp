/*
 * Post queues a call under the mutex and wakes the drainer. RunUntil pops one call at a time and
 * runs it with the lock released, so a running call may Post more.
 */
#include "tools/PostedCalls.h"

#include <utility>

void PostedCalls::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  posted_.notify_one();
}

void PostedCalls::RunUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Waits only when the queue is empty; queued calls still run after the deadline.
    if (calls_.empty() && !posted_.wait_until(lock, deadline, [this] { return !calls_.empty(); }))
      return;
    std::function<void()> call = std::move(calls_.front());
    calls_.pop_front();
    lock.unlock();
    call();
    lock.lock();
  }
}
