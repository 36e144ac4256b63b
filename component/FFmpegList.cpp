/*
 * Keeps the task entries as owning pointers and keeps each task's own index equal to its position;
 * adding, removing and taking all renumber the tasks.
 */
#include "component/FFmpegList.h"

#include <stdexcept>
#include <string>

namespace {
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    // Every indexed access and removal goes through this one bounds check.
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
}
}  // namespace

TTaskEntry& TFFmpegList::At(int index) {
  CheckIndex(index, Count());
  return *entries_[index];
}

const TTaskEntry& TFFmpegList::At(int index) const {
  CheckIndex(index, Count());
  return *entries_[index];
}

int TFFmpegList::Add(std::unique_ptr<TTaskEntry> entry) {
  // Count() before the push is the new entry's position.
  entry->task->SetTaskIndex(Count());
  entries_.push_back(std::move(entry));
  return Count() - 1;
}

std::unique_ptr<TTaskEntry> TFFmpegList::Remove(int index) {
  CheckIndex(index, Count());
  std::unique_ptr<TTaskEntry> entry = std::move(entries_[index]);
  entries_.erase(entries_.begin() + index);
  // The removed task gets -1 and each later task moves down by one: removing index 1 of 3 turns
  // index 2 into 1.
  entry->task->SetTaskIndex(-1);
  for (int i = index; i < Count(); ++i) entries_[i]->task->SetTaskIndex(i);
  return entry;
}

std::vector<std::unique_ptr<TTaskEntry>> TFFmpegList::TakeAll() {
  std::vector<std::unique_ptr<TTaskEntry>> all = std::move(entries_);
  // A moved-from vector is valid but not guaranteed empty; clear() makes sure the list is empty.
  entries_.clear();
  for (auto& entry : all) entry->task->SetTaskIndex(-1);
  return all;
}

TTaskEntry* TFFmpegList::Find(const TCustomFFmpeg& task) {
  for (auto& entry : entries_) {
    if (entry->task.get() == &task) return entry.get();
  }
  return nullptr;
}
