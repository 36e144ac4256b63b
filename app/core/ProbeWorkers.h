#pragma once
// Probes a batch of files on worker threads of its own, each with a probe of its own, so
// that the thread adding them stays free. The findings are taken on the thread that made
// the workers, in the order the probes finish.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/FileAdding.h"

class ProbeWorkers {
 public:
  // Starts `threads` workers (at least one) on `paths`. Needs the media libraries loaded.
  ProbeWorkers(std::vector<std::string> paths, char decimalPoint, int threads);
  // Stops the workers after the files they probe now.
  ~ProbeWorkers();
  ProbeWorkers(const ProbeWorkers&) = delete;
  ProbeWorkers& operator=(const ProbeWorkers&) = delete;

  // Files after the first `count` are left unprobed.
  void Limit(size_t count);
  // The findings made since the last call, each with its file's position in the paths;
  // waits up to `wait` for the first of them.
  std::vector<std::pair<size_t, ProbedFile>> Take(std::chrono::milliseconds wait);

 private:
  void Work();

  const std::vector<std::string> paths_;
  const char decimalPoint_;
  std::atomic<size_t> next_{0};  // the next file a worker takes
  std::atomic<size_t> limit_;    // files from here on are left
  std::mutex mutex_;             // protects found_
  std::condition_variable foundOne_;
  std::vector<std::pair<size_t, ProbedFile>> found_;
  std::vector<std::thread> threads_;
};
