#pragma once
// The engine component's task list: each entry owns one engine object and keeps the
// option records it was given, next to it. A task's index is its position; a task taken
// out of the list has index -1 while it winds down.

#include <cstdint>
#include <memory>
#include <vector>

#include "component/HookRanges.h"
#include "component/TaskOptions.h"
#include "engine/Engine.h"

// Where a task stands in the component's run; only the component's lock guards it.
enum class TTaskState {
  Waiting,    // not started in this run
  Scheduled,  // its start timer runs
  Started,    // handed to the engine's Start
  Stopped,    // stopped before it started; its end is reported from a thread of its own
};

struct TTaskEntry {
  std::unique_ptr<TFFmpeg> task;
  TInputOptions inputOptions;
  TOutputOptions outputOptions;
  // Where the frame hook runs; the engine takes the list once it has frame hooks.
  std::vector<THookRange> hookRanges;
  TTaskState state = TTaskState::Waiting;
  bool onWorker = false;  // started on a worker thread rather than the component's own
  bool ended = false;     // its end was reported
  uint64_t serial = 0;    // names the task for the component's life
};

class TFFmpegList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Throws std::out_of_range for an index outside the list.
  TTaskEntry& At(int index);
  const TTaskEntry& At(int index) const;
  // Appends and numbers the entry's task; returns its index.
  int Add(std::unique_ptr<TTaskEntry> entry);
  // Takes the entry out and renumbers the tasks after it. Throws like At().
  std::unique_ptr<TTaskEntry> Remove(int index);
  std::vector<std::unique_ptr<TTaskEntry>> TakeAll();
  TTaskEntry* Find(const TCustomFFmpeg& task);

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }

 private:
  std::vector<std::unique_ptr<TTaskEntry>> entries_;
};
