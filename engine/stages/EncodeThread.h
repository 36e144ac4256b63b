#pragma once
// Encoding and muxing on a thread of their own, fed through a small bounded queue of
// frames, so that the run's thread decodes and processes the next frames meanwhile.
// Used unless a video encoder takes pictures on the library's frame threads (see
// StageOverlap). The run's thread owns the object and is the only one to call it; the
// work runs on the second thread only.

#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/MediaPtr.h"

class EncodeThread {
 public:
  // Frames the run's thread may be ahead of the encoding: enough to cover the
  // difference in time between two frames, few enough to keep memory and the lag of a
  // pause or stop small.
  static constexpr int kQueuedFrames = 4;

  // What the second thread does with a frame for output stream `stream` (null frame:
  // drain). May throw; the first failure ends the work and is rethrown to the caller.
  using Work = std::function<void(int stream, const AVFrame* frame)>;

  // Allocates the queue's frames and starts the thread; throws FFMpegException.
  explicit EncodeThread(Work work);
  // Drops what is still queued and joins the thread, on every path.
  ~EncodeThread();
  EncodeThread(const EncodeThread&) = delete;
  EncodeThread& operator=(const EncodeThread&) = delete;

  // Queues a reference to `frame` (null: drain the stream's encoder), waiting while the
  // queue is full. Rethrows the work's failure.
  void Push(int stream, const AVFrame* frame);
  // Waits until all queued work is done; rethrows the work's failure.
  void Finish();
  // Call before writing into a frame the work let go of (its buffer writable again):
  // orders the writes after the work's reads also where the library's reference
  // counts, which the thread checker cannot see, are all that orders them.
  void TakeBack() { std::lock_guard lock(mutex_); }

 private:
  struct Slot {
    FramePtr frame;
    int stream = 0;
    bool drain = false;
  };
  void Loop();
  void RethrowFailureLocked();

  Work work_;
  std::mutex mutex_;  // guards everything below; also held while the work lets go of a frame
  std::condition_variable changed_;
  std::array<Slot, kQueuedFrames> slots_;
  int head_ = 0;
  int count_ = 0;
  bool busy_ = false;     // the thread works on an item taken off the queue
  bool closing_ = false;  // the thread ends without taking another item
  std::exception_ptr failure_;
  FramePtr current_;  // the frame the work is given
  std::thread thread_;
};
