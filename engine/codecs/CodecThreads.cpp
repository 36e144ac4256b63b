#include "engine/codecs/CodecThreads.h"

#include <algorithm>
#include <string_view>
#include <thread>

namespace {

constexpr int kThreadingCapabilities =
    AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS;

// Threads per two cores for an encoder with threads of its own. Its threads wait on each
// other's rows, so more threads than cores keep the cores busy through those waits: x264
// keeps whole pictures in flight and takes half as many again, as its own automatic
// count does; libvpx's VP9 row threads wait on the row above and on its serial packing,
// and keep two cores busy with six (the same stream whatever the count).
struct OwnThreads {
  std::string_view encoder;
  int perTwoCores;
};
constexpr OwnThreads kOwnThreads[] = {{"libvpx-vp9", 6}};
constexpr int kDefaultPerTwoCores = 3;

int OwnThreadCount(const AVCodec* codec, int cores) {
  int perTwoCores = kDefaultPerTwoCores;
  for (const OwnThreads& row : kOwnThreads)
    if (row.encoder == codec->name) perTwoCores = row.perTwoCores;
  return std::max(cores, cores * perTwoCores / 2);
}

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
  // The library's frame and slice threads gain nothing from more threads than cores.
  threads = std::max(1, threads);
  if (threads > 1 && (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) != 0)
    threads = OwnThreadCount(codec, threads);
  context->thread_count = threads;
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  return context->thread_count;
}

bool VideoEncoderFillsTheCores(const std::string& name) {
  CodecChoice choice;
  std::string error;
  if (!FindCodecByName(name, AVMEDIA_TYPE_VIDEO, true, choice, error) || choice.codec == nullptr)
    return false;
  return (choice.codec->capabilities & (AV_CODEC_CAP_OTHER_THREADS | AV_CODEC_CAP_FRAME_THREADS)) !=
         0;
}

const char* ThreadingName(const AVCodecContext* context, const AVCodec* codec) {
  if (context->active_thread_type & FF_THREAD_FRAME) return "frame";
  if (context->active_thread_type & FF_THREAD_SLICE) return "slice";
  if (codec != nullptr && (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) &&
      context->thread_count > 1)
    return "own";
  return "none";
}
