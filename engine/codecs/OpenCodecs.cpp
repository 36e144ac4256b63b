#include "engine/codecs/OpenCodecs.h"

#include <algorithm>
#include <cstring>

#include "media/CodecLibrary.h"
#include "media/MediaPtr.h"
#include "media/UtilLibrary.h"

namespace {

// A video encoder opened but never given a picture (the run failed after opening it)
// gets a blank one and the end of its stream before it is closed, and what it returns is
// dropped: SVT-AV1 cannot end an empty stream, and waits for ever, in its close as in
// its flush, for a picture that never comes. Runs outside the codec lock, which the
// encoding would hold up.
void EndEmptyStream(AVCodecContext* encoder) {
  if (encoder->codec_type != AVMEDIA_TYPE_VIDEO || encoder->frame_number != 0 ||
      encoder->codec == nullptr || !lavc.av_codec_is_encoder(encoder->codec))
    return;
  FramePtr picture(lavu.av_frame_alloc());
  PacketPtr packet(lavc.av_packet_alloc());
  if (!picture || !packet) return;
  picture->format = encoder->pix_fmt;
  picture->width = encoder->width;
  picture->height = encoder->height;
  picture->pts = 0;
  if (lavu.av_frame_get_buffer(picture.get(), 0) < 0) return;
  for (AVBufferRef* plane : picture->buf) {
    if (plane != nullptr) std::memset(plane->data, 0, plane->size);
  }
  if (lavc.avcodec_send_frame(encoder, picture.get()) < 0 ||
      lavc.avcodec_send_frame(encoder, nullptr) < 0)
    return;
  while (lavc.avcodec_receive_packet(encoder, packet.get()) >= 0)
    lavc.av_packet_unref(packet.get());
}

}  // namespace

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
  {
    std::lock_guard lock(CodecLock());
    const auto listed = std::find(open_.begin(), open_.end(), context);
    if (listed == open_.end()) return;
    open_.erase(listed);
  }
  EndEmptyStream(context);
  std::lock_guard lock(CodecLock());
  CloseLocked(context);
}

void OpenCodecs::CloseAll() {
  std::list<AVCodecContext*> open;
  {
    std::lock_guard lock(CodecLock());
    open.swap(open_);
  }
  for (AVCodecContext* context : open) EndEmptyStream(context);
  std::lock_guard lock(CodecLock());
  for (AVCodecContext* context : open) CloseLocked(context);
}

void OpenCodecs::Forget(AVCodecContext* context) {
  std::lock_guard lock(CodecLock());
  open_.remove(context);
}
