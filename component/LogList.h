#pragma once
// Pending partial log lines, one per thread: the media libraries often log a line in
// several calls, and only whole lines are reported.

#include <forward_list>
#include <string>

#include "engine/Engine.h"

class TLogList {
 public:
  // The pending text of `thread`, created empty when the thread has none yet. The
  // reference stays valid until Clear().
  std::string& Lookup(ThreadId thread);
  void Clear();

 private:
  struct Entry {
    ThreadId thread{};
    std::string pending;
  };
  // The first thread's entry lives here; further threads get entries of their own.
  Entry inner_;
  bool innerUsed_ = false;
  std::forward_list<Entry> others_;
};
