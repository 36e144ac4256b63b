#include "engine/codecs/OpenCodecs.h"

#include <algorithm>

#include "media/CodecLibrary.h"
#include "media/UtilLibrary.h"

int OpenCodecs::OpenLocked(AVCodecContext* context, const AVCodec* codec, int refusal) {
  if (refusal < 0) return refusal;
  const int result = lavc.avcodec_open2(context, codec, nullptr);
  if (result >= 0) open_.push_front(context);
  return result;
}

void OpenCodecs::CloseLocked(AVCodecContext* context) {
  lavu.av_freep(&context->stats_in);
  lavc.avcodec_close(context);
}

void OpenCodecs::Close(AVCodecContext* context) {
  std::lock_guard lock(CodecLock());
  const auto listed = std::find(open_.begin(), open_.end(), context);
  if (listed == open_.end()) return;
  open_.erase(listed);
  CloseLocked(context);
}

void OpenCodecs::CloseAll() {
  std::lock_guard lock(CodecLock());
  for (AVCodecContext* context : open_) CloseLocked(context);
  open_.clear();
}
