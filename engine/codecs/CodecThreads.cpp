#include "engine/codecs/CodecThreads.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kThreadingCapabilities =
    AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS;

}  // namespace

int MachineCores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int CoreShare(int concurrentTasks) {
  return std::max(1, MachineCores() / std::max(1, concurrentTasks));
}

int ApplyCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads) {
  if (codec == nullptr || (codec->capabilities & kThreadingCapabilities) == 0) {
    context->thread_count = 1;
    return 1;
  }
  // An encoder with threads of its own (x264) keeps whole pictures in flight that
  // wait on each other's rows: half as many threads again as cores keeps the cores busy
  // through those waits, as its own automatic count does. The library's frame and
  // slice threads gain nothing from more threads than cores.
  threads = std::max(1, threads);
  if (threads > 1 && (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) != 0)
    threads += threads / 2;
  context->thread_count = threads;
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  return context->thread_count;
}

const char* ThreadingName(const AVCodecContext* context, const AVCodec* codec) {
  if (context->active_thread_type & FF_THREAD_FRAME) return "frame";
  if (context->active_thread_type & FF_THREAD_SLICE) return "slice";
  if (codec != nullptr && (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) &&
      context->thread_count > 1)
    return "own";
  return "none";
}
