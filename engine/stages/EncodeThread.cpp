#include "engine/stages/EncodeThread.h"

#include <pthread.h>

#include "engine/Engine.h"
#include "media/UtilLibrary.h"

EncodeThread::EncodeThread(Work work) : work_(std::move(work)) {
  for (Slot& slot : slots_) {
    slot.frame.reset(lavu.av_frame_alloc());
    if (!slot.frame) throw FFMpegException("av_frame_alloc fail");
  }
  current_.reset(lavu.av_frame_alloc());
  if (!current_) throw FFMpegException("av_frame_alloc fail");
  thread_ = std::thread([this] { Loop(); });
}

EncodeThread::~EncodeThread() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void EncodeThread::RethrowFailureLocked() {
  if (failure_) std::rethrow_exception(failure_);
}

void EncodeThread::Push(int stream, const AVFrame* frame) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return count_ < kQueuedFrames || failure_; });
  RethrowFailureLocked();
  Slot& slot = slots_[(head_ + count_) % kQueuedFrames];
  slot.stream = stream;
  slot.drain = frame == nullptr;
  if (frame != nullptr) {
    if (const int result = lavu.av_frame_ref(slot.frame.get(), frame); result < 0)
      throw FFMpegException("av_frame_ref fail: " + MediaErrorText(result));
  }
  ++count_;
  lock.unlock();
  changed_.notify_all();
}

void EncodeThread::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (count_ == 0 && !busy_) || failure_; });
  RethrowFailureLocked();
}

void EncodeThread::Loop() {
  pthread_setname_np(pthread_self(), "fx-encode");  // for profilers and thread timelines
  for (;;) {
    int stream = 0;
    bool drain = false;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return count_ > 0 || closing_; });
      if (closing_) return;
      Slot& slot = slots_[head_];
      lavu.av_frame_move_ref(current_.get(), slot.frame.get());
      stream = slot.stream;
      drain = slot.drain;
      head_ = (head_ + 1) % kQueuedFrames;
      --count_;
      busy_ = true;
    }
    changed_.notify_all();
    std::exception_ptr failure;
    try {
      work_(stream, drain ? nullptr : current_.get());
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      lavu.av_frame_unref(current_.get());
      busy_ = false;
      if (failure) {
        failure_ = failure;
        // What is still queued is never encoded.
        for (Slot& slot : slots_) lavu.av_frame_unref(slot.frame.get());
        count_ = 0;
      }
    }
    changed_.notify_all();
    if (failure) return;
  }
}
