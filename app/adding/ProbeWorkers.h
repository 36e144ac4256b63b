#pragma once
// Probes files on worker threads of its own, each with a probe of its own, so that the
// thread adding them stays free. Files are handed over one by one as they come; the
// findings are taken on the thread that made the workers, in the order the probes finish.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/adding/FileAdding.h"

class ProbeWorkers {
 public:
  // Starts `threads` workers (at least one). Needs the media libraries loaded.
  ProbeWorkers(char decimalPoint, int threads);
  // Files not probed yet are left; the probes under way are waited for.
  ~ProbeWorkers();
  ProbeWorkers(const ProbeWorkers&) = delete;
  ProbeWorkers& operator=(const ProbeWorkers&) = delete;

  // Queues `path`; returns the number its finding comes with (0 for the first file, then
  // one more for each).
  size_t Add(std::string path);
  // The findings made since the last call, each with its file's number; waits up to
  // `wait` for the first of them.
  std::vector<std::pair<size_t, ProbedFile>> Take(std::chrono::milliseconds wait);

 private:
  void Work();

  const char decimalPoint_;
  std::mutex mutex_;  // protects everything below up to threads_
  std::condition_variable fileAdded_;
  std::condition_variable foundOne_;
  std::deque<std::pair<size_t, std::string>> waiting_;
  size_t added_ = 0;
  bool stopping_ = false;
  std::vector<std::pair<size_t, ProbedFile>> found_;
  std::vector<std::thread> threads_;
};
