/*
 * Runs a pool of threads, each with its own TAVProbe. They take queued paths from a shared deque
 * under one mutex, probe them with the lock released, and append numbered findings to found_. Add
 * numbers paths in arrival order and wakes one worker. Take swaps out all findings so far, waiting
 * a while for the first.
 */
#include "app/adding/ProbeWorkers.h"

#include <algorithm>
#include <exception>

ProbeWorkers::ProbeWorkers(char decimalPoint, int threads) : decimalPoint_(decimalPoint) {
  // threads_ is declared last, so the mutex, queues and flags a worker touches exist before it
  // starts.
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

ProbeWorkers::~ProbeWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  fileAdded_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

size_t ProbeWorkers::Add(std::string path) {
  size_t number;
  {
    std::lock_guard lock(mutex_);
    number = added_++;
    waiting_.emplace_back(number, std::move(path));
  }
  fileAdded_.notify_one();
  return number;
}

void ProbeWorkers::Work() {
  TAVProbe probe;
  std::unique_lock lock(mutex_);
  for (;;) {
    fileAdded_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    // Checked before the queue, so paths still waiting at shutdown are never probed.
    if (stopping_) return;
    auto [number, path] = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    ProbedFile probed;
    try {
      probed = ProbeFile(probe, path, decimalPoint_);
    } catch (const std::exception& error) {
      // A throwing probe still yields a finding under its number, carrying the error text.
      probed.error = path + ": " + error.what();
    }
    lock.lock();
    found_.emplace_back(number, std::move(probed));
    foundOne_.notify_one();
  }
}

std::vector<std::pair<size_t, ProbedFile>> ProbeWorkers::Take(std::chrono::milliseconds wait) {
  std::vector<std::pair<size_t, ProbedFile>> taken;
  std::unique_lock lock(mutex_);
  // On timeout the swap hands back an empty vector.
  foundOne_.wait_for(lock, wait, [this] { return !found_.empty(); });
  taken.swap(found_);
  return taken;
}
