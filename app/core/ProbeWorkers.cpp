/*
 * Probes a list of paths on a few worker threads, each with its own TAVProbe, handing files out
 * through the atomic counter next_. Workers push findings into found_ under mutex_ and wake Take,
 * which hands over everything gathered. Limit and the destructor lower limit_ so workers stop
 * early.
 */
#include "app/core/ProbeWorkers.h"

#include <algorithm>
#include <exception>

ProbeWorkers::ProbeWorkers(std::vector<std::string> paths, char decimalPoint, int threads)
    : paths_(std::move(paths)), decimalPoint_(decimalPoint), limit_(paths_.size()) {
  // At least one worker and never more than there are files; an empty list starts none.
  const auto count = std::min<size_t>(std::max(threads, 1), paths_.size());
  for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

ProbeWorkers::~ProbeWorkers() {
  // Lowering the limit first makes each worker leave after its current file, so the joins do not
  // wait for the rest.
  Limit(0);
  for (std::thread& thread : threads_) thread.join();
}

void ProbeWorkers::Limit(size_t count) { limit_ = std::min(count, paths_.size()); }

void ProbeWorkers::Work() {
  TAVProbe probe;
  // next_++ is atomic, so each index goes to exactly one worker; a worker leaves at the first
  // index at or past limit_.
  for (size_t file = next_++; file < limit_; file = next_++) {
    ProbedFile probed;
    try {
      probed = ProbeFile(probe, paths_[file], decimalPoint_);
    } catch (const std::exception& error) {
      // A thrown probe becomes an error finding, so Take still receives that file.
      probed.error = paths_[file] + ": " + error.what();
    }
    {
      std::lock_guard lock(mutex_);
      found_.emplace_back(file, std::move(probed));
    }
    foundOne_.notify_one();
  }
}

std::vector<std::pair<size_t, ProbedFile>> ProbeWorkers::Take(std::chrono::milliseconds wait) {
  std::vector<std::pair<size_t, ProbedFile>> taken;
  std::unique_lock lock(mutex_);
  // Returns at once when findings wait, else on the first notify or after `wait`, then with
  // nothing on a timeout.
  foundOne_.wait_for(lock, wait, [this] { return !found_.empty(); });
  taken.swap(found_);
  return taken;
}
