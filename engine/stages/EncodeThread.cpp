/*
 * Runs the work on a second thread, fed through a ring of kQueuedFrames slots guarded by the
 * shared mutex. Push fills the slot after the last queued one. Loop takes the head slot, moves its
 * frame into `current` and calls the work outside the lock. Finish waits for an empty queue and an
 * idle thread. Both waits poll the stop request; once the grace has passed while the work is
 * inside an encoder, the state is marked given up, the queue is emptied and the thread is left to
 * end on its own. The first failure of the work is stored and rethrown by the next Push or Finish.
 */
#include "engine/stages/EncodeThread.h"

#include <pthread.h>

#include <optional>

#include "media/UtilLibrary.h"

namespace {

// How often a wait looks at the stop request, which comes without a notification.
constexpr auto kStopPoll = std::chrono::milliseconds(50);

}  // namespace

// Only Loop sets this, so EnterEncoder and LeaveEncoder called on any other thread return at once.
thread_local EncodeThread::State* EncodeThread::tWorking = nullptr;

EncodeThread::EncodeThread(Work work, const std::atomic<bool>& stopRequested)
    : state_(std::make_shared<State>()), stopRequested_(stopRequested) {
  state_->work = std::move(work);
  for (Slot& slot : state_->slots) {
    slot.frame.reset(lavu.av_frame_alloc());
    if (!slot.frame) throw FFMpegException("av_frame_alloc fail");
  }
  state_->current.reset(lavu.av_frame_alloc());
  if (!state_->current) throw FFMpegException("av_frame_alloc fail");
  // The lambda holds its own copy of the shared pointer, so the state outlives this object when
  // the thread is given up and detached.
  thread_ = std::thread([state = state_] { Loop(state); });
}

EncodeThread::~EncodeThread() {
  if (state_->givenUp) {
    // The thread may be stuck inside the encoder, so a join could block for ever; detached, it
    // keeps the state alive through its own pointer.
    thread_.detach();
    return;
  }
  {
    std::lock_guard lock(state_->mutex);
    // Set under the mutex so that Loop's wait predicate sees it; Loop then returns without taking
    // another item, and the frames still queued go with the slots.
    state_->closing = true;
  }
  state_->changed.notify_all();
  thread_.join();
}

void EncodeThread::EnterEncoder() {
  if (tWorking == nullptr) return;
  std::lock_guard lock(tWorking->mutex);
  tWorking->inEncoder = true;
}

void EncodeThread::LeaveEncoder() {
  if (tWorking == nullptr) return;
  std::lock_guard lock(tWorking->mutex);
  // The encoder call returned after the run abandoned it: the throw unwinds the work before it
  // touches the run again.
  if (tWorking->givenUp) throw EncodingAbandoned();
  tWorking->inEncoder = false;
}

int EncodeThread::AbandonedStream() const {
  std::lock_guard lock(state_->mutex);
  // -1 while the work was not given up or the thread holds no item.
  return state_->givenUp && state_->busy ? state_->busyStream : -1;
}

void EncodeThread::Keep(std::shared_ptr<void> object) {
  std::lock_guard lock(state_->mutex);
  state_->kept.push_back(std::move(object));
}

void EncodeThread::RethrowFailureLocked() {
  if (state_->failure) std::rethrow_exception(state_->failure);
}

template <class Done>
void EncodeThread::WaitLocked(std::unique_lock<std::mutex>& lock, Done done) {
  // The deadline starts the first time a pass sees the stop, for example stop seen at t gives up
  // no earlier than t+1000 ms, and then only while inEncoder holds; outside an encoder the wait
  // goes on, checking every 50 ms.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  while (!done()) {
    if (stopRequested_) {
      const auto now = std::chrono::steady_clock::now();
      if (!deadline) deadline = now + kStopGrace;
      if (now >= *deadline && state_->inEncoder) {
        State& s = *state_;
        s.givenUp = true;
        // What is still queued is never encoded.
        for (Slot& slot : s.slots) lavu.av_frame_unref(slot.frame.get());
        s.count = 0;
        throw EncodingAbandoned();
      }
    }
    state_->changed.wait_for(lock, kStopPoll);
  }
}

void EncodeThread::Push(int stream, const AVFrame* frame) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  // A stored failure also ends the wait, so that the rethrow below follows instead of blocking on
  // a queue the thread no longer empties.
  WaitLocked(lock, [&s] { return s.count < kQueuedFrames || s.failure; });
  RethrowFailureLocked();
  // The free slot after the queued ones: head 3 and count 2 give slot (3+2)%4 = 1.
  Slot& slot = s.slots[(s.head + s.count) % kQueuedFrames];
  slot.stream = stream;
  slot.drain = frame == nullptr;
  if (frame != nullptr) {
    if (const int result = lavu.av_frame_ref(slot.frame.get(), frame); result < 0)
      throw FFMpegException("av_frame_ref fail: " + MediaErrorText(result));
  }
  ++s.count;
  // Unlocked before notifying, so the woken thread can take the mutex at once.
  lock.unlock();
  s.changed.notify_all();
}

void EncodeThread::Finish() {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  // An empty queue is not enough: the last item taken may still be inside the work, which busy
  // shows.
  WaitLocked(lock, [&s] { return (s.count == 0 && !s.busy) || s.failure; });
  RethrowFailureLocked();
}

void EncodeThread::Loop(const std::shared_ptr<State>& state) {
  pthread_setname_np(pthread_self(), "fx-encode");  // for profilers and thread timelines
  State& s = *state;
  tWorking = &s;
  for (;;) {
    int stream = 0;
    bool drain = false;
    {
      std::unique_lock lock(s.mutex);
      // The wait also ends on closing or givenUp, and Loop then returns without taking an item.
      s.changed.wait(lock, [&s] { return s.count > 0 || s.closing || s.givenUp; });
      if (s.closing || s.givenUp) return;
      Slot& slot = s.slots[s.head];
      // Moving the reference leaves the slot's frame empty, ready for the next Push to reference
      // into.
      lavu.av_frame_move_ref(s.current.get(), slot.frame.get());
      stream = slot.stream;
      drain = slot.drain;
      s.head = (s.head + 1) % kQueuedFrames;
      --s.count;
      s.busy = true;
      s.busyStream = stream;
    }
    // Wakes a Push waiting for the slot just freed.
    s.changed.notify_all();
    std::exception_ptr failure;
    try {
      // The work runs without the lock, so the run's thread can queue more meanwhile; a drain item
      // passes null.
      s.work(stream, drain ? nullptr : s.current.get());
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(s.mutex);
      // Given up: the run is gone; what the encoder used is kept with the state.
      if (s.givenUp) return;
      // Unreferenced under the mutex, which TakeBack also takes, so the run's later writes into
      // that buffer are ordered after the work's reads.
      lavu.av_frame_unref(s.current.get());
      s.busy = false;
      if (failure) {
        // The failure is stored and the queue cleared; the loop then ends, and the run's thread
        // rethrows it from its next wait.
        s.failure = failure;
        // What is still queued is never encoded.
        for (Slot& slot : s.slots) lavu.av_frame_unref(slot.frame.get());
        s.count = 0;
      }
    }
    s.changed.notify_all();
    if (failure) return;
  }
}
