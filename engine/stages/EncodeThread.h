#pragma once
// Encoding and muxing on a thread of their own, fed through a small bounded queue of
// frames, so that the run's thread decodes and processes the next frames meanwhile.
// Used unless a video encoder takes pictures on the library's frame threads (see
// StageOverlap). The run's thread owns the object and is the only one to call it; the
// work runs on the second thread only.
//
// An encoder may never return (SVT-AV1 waits for ever on some inputs): once a stop is
// asked, the run's thread waits for the work a short while only, then gives it up and
// leaves the thread to itself with what it may still use (see Keep). Should the call
// ever return, the work ends there without touching the run again.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "engine/Engine.h"
#include "media/MediaPtr.h"

// Thrown on the run's thread when it gave the work up after a stop: the run ends as
// stopped, its output unfinished. Thrown on the encoding thread, where a call into the
// encoder returned after that, to leave the work.
class EncodingAbandoned : public FFMpegException {
 public:
  EncodingAbandoned()
      : FFMpegException("The encoder did not stop; its run was abandoned unfinished") {}
};

class EncodeThread {
 public:
  // Frames the run's thread may be ahead of the encoding: enough to cover the
  // difference in time between two frames, few enough to keep memory and the lag of a
  // pause or stop small.
  static constexpr int kQueuedFrames = 4;
  // How long the run's thread waits for the work once a stop is asked: an encoder that
  // ends a frame or its stream does so well within it.
  static constexpr std::chrono::milliseconds kStopGrace{1000};

  // What the second thread does with a frame for output stream `stream` (null frame:
  // drain). May throw; the first failure ends the work and is rethrown to the caller.
  using Work = std::function<void(int stream, const AVFrame* frame)>;

  // Allocates the queue's frames and starts the thread; `stopRequested` (read by the
  // run's thread only) bounds the waits. Throws FFMpegException.
  EncodeThread(Work work, const std::atomic<bool>& stopRequested);
  // Drops what is still queued and joins the thread, on every path; a thread given up
  // is left to end by itself.
  ~EncodeThread();
  EncodeThread(const EncodeThread&) = delete;
  EncodeThread& operator=(const EncodeThread&) = delete;

  // Queues a reference to `frame` (null: drain the stream's encoder), waiting while the
  // queue is full. Rethrows the work's failure; throws EncodingAbandoned when it gives
  // the work up.
  void Push(int stream, const AVFrame* frame);
  // Waits until all queued work is done; rethrows the work's failure, throws
  // EncodingAbandoned when it gives the work up.
  void Finish();
  // Call before writing into a frame the work let go of (its buffer writable again):
  // orders the writes after the work's reads also where the library's reference
  // counts, which the thread checker cannot see, are all that orders them.
  void TakeBack() { std::lock_guard lock(state_->mutex); }

  // After the work was given up: the stream whose work the thread is in.
  int AbandonedStream() const;
  // After the work was given up: keeps `object` (what the work may still use) until the
  // thread ends.
  void Keep(std::shared_ptr<void> object);

  // Around each call into an encoder, on whichever thread encodes: the work is given up
  // only while the encoding thread is inside one, and leaves it by EncodingAbandoned,
  // touching nothing of the run again. Elsewhere they do nothing.
  static void EnterEncoder();
  static void LeaveEncoder();

 private:
  struct Slot {
    FramePtr frame;
    int stream = 0;
    bool drain = false;
  };
  // What both threads use; the thread holds it too, so that it outlives a given-up run.
  struct State {
    Work work;
    std::mutex mutex;  // guards everything below; also held while the work lets go of a frame
    std::condition_variable changed;
    std::array<Slot, kQueuedFrames> slots;
    int head = 0;
    int count = 0;
    bool busy = false;       // the thread works on an item taken off the queue
    int busyStream = 0;      // the stream of that item
    bool inEncoder = false;  // the work is inside a call into that stream's encoder
    bool closing = false;    // the thread ends without taking another item
    bool givenUp = false;
    std::exception_ptr failure;
    FramePtr current;  // the frame the work is given
    std::vector<std::shared_ptr<void>> kept;
  };
  static void Loop(const std::shared_ptr<State>& state);
  static thread_local State* tWorking;  // the state of the work the calling thread runs
  // Waits until `done` holds, for kStopGrace at most once a stop is asked; after that,
  // as soon as the work is inside an encoder, gives it up and throws EncodingAbandoned.
  template <class Done>
  void WaitLocked(std::unique_lock<std::mutex>& lock, Done done);
  void RethrowFailureLocked();

  std::shared_ptr<State> state_;
  const std::atomic<bool>& stopRequested_;
  std::thread thread_;
};
