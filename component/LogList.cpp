/*
 * Finds or creates a thread's pending-text entry: the first thread uses the inline slot, later
 * threads get list nodes.
 */
#include "component/LogList.h"

std::string& TLogList::Lookup(ThreadId thread) {
  if (innerUsed_ && inner_.thread == thread) return inner_.pending;
  for (Entry& entry : others_) {
    if (entry.thread == thread) return entry.pending;
  }
  if (!innerUsed_) {
    innerUsed_ = true;
    inner_ = Entry{thread, {}};
    return inner_.pending;
  }
  // forward_list nodes never move, so references already handed out stay valid as threads are
  // added.
  others_.push_front(Entry{thread, {}});
  return others_.front().pending;
}

void TLogList::Clear() {
  inner_ = Entry{};
  innerUsed_ = false;
  others_.clear();
}
