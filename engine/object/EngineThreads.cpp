#include "engine/object/EngineThreads.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Nice values for the seven priorities. Raising a priority needs a right the user may
// not have; a refusal leaves the thread at its inherited value.
constexpr int kNiceOfPriority[] = {19, 10, 5, 0, -5, -10, -15};

void ApplyPriority(TThreadPriority priority) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceOfPriority[priority]);
}

}  // namespace

void TSelfFreeingThread::Resume() {
  if (started_.exchange(true)) return;
  std::thread([this] {
    ApplyPriority(priority_);
    Execute();
    delete this;
  }).detach();
}
