#include "engine/stages/EncodeStage.h"

#include <algorithm>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/object/FFMpegException.h"
#include "media/CodecLibrary.h"
#include "media/SupportLibrary.h"

void EncodeStage::Init(AVCodecContext* context, std::unique_ptr<AmrNbEncoder> adapter,
                       const AVStream* stream, std::string failure) {
  context_ = context;
  adapter_ = std::move(adapter);
  stream_ = stream;
  failure_ = std::move(failure);
  packet_.reset(lavc.av_packet_alloc());
  if (!packet_) throw FFMpegException("av_mallocz fail");
}

AVRational EncodeStage::TimeBase() const {
  return adapter_ ? AmrNbEncoder::kTimeBase : context_->time_base;
}

void EncodeStage::Send(const AVFrame* frame) {
  const int sent = adapter_ ? adapter_->SendFrame(frame) : lavc.avcodec_send_frame(context_, frame);
  if (sent < 0 && sent != AVERROR_EOF) throw FFMpegException(failure_);
}

AVPacket* EncodeStage::Receive() {
  AVPacket* packet = packet_.get();
  const int received =
      adapter_ ? adapter_->ReceivePacket(packet) : lavc.avcodec_receive_packet(context_, packet);
  if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return nullptr;
  if (received < 0) throw FFMpegException(failure_);
  if (context_->codec_type == AVMEDIA_TYPE_VIDEO) {
    NoteQuality(*packet);
    if (statsFile_ && context_->stats_out != nullptr)
      myutil.my_fprintf(statsFile_.get(), "%s", context_->stats_out);
  }
  lavc.av_packet_rescale_ts(packet, TimeBase(), stream_->time_base);
  return packet;
}

void EncodeStage::Release() { lavc.av_packet_unref(packet_.get()); }

void EncodeStage::NoteQuality(const AVPacket& packet) {
  size_t size = 0;
  const uint8_t* side = lavc.av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
  if (side == nullptr || size < 5) return;
  // Quality (lambda), picture type, error count, then the errors at offset 8.
  std::lock_guard lock(statsMutex_);
  stats_.quality = static_cast<float>(AV_RL32(side)) / FF_QP2LAMBDA;
  stats_.pictureType = side[4];
  const int errors = size >= 6 ? std::min<int>(side[5], 3) : 0;
  for (int i = 0; i < errors && size >= 8 + 8 * static_cast<size_t>(i + 1); ++i) {
    stats_.error[i] = AV_RL64(side + 8 + 8 * i);
    stats_.errorSum[i] += stats_.error[i];
  }
}

void EncodeStage::Close() {
  adapter_.reset();
  statsFile_.reset();
  packet_.reset();
}
