/*
 * Encodes decoded subtitles one at a time into a 64 KiB buffer that is reused for every packet.
 * Each packet gets its stamps in the output stream's time base and is handed to the sink. Init
 * must run first to set the encoder, the stream and the reusable packet.
 */
#include "engine/stages/SubtitleEncodeStage.h"

#include "engine/Engine.h"
#include "media/CodecLibrary.h"
#include "media/UtilLibrary.h"

namespace {

constexpr int kSubtitleBufferBytes = 65536;
// DVB subtitles carry their display times in this clock.
constexpr AVRational kDisplayTimeBase{1, 1000};

}  // namespace

void SubtitleEncodeStage::Init(AVCodecContext* encoder, const AVStream* stream) {
  encoder_ = encoder;
  stream_ = stream;
  packet_.reset(lavc.av_packet_alloc());
  if (!packet_) throw FFMpegException("av_mallocz fail");
}

void SubtitleEncodeStage::Process(const AVSubtitle& subtitle, int64_t pts, AVRational timeBase,
                                  const std::function<void(AVPacket*)>& sink) {
  buffer_.resize(kSubtitleBufferBytes);
  // DVB subtitles are written twice: once to show them, once to clear them.
  const int packets = encoder_->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
  for (int i = 0; i < packets; ++i) {
    const int size =
        lavc.avcodec_encode_subtitle(encoder_, buffer_.data(), kSubtitleBufferBytes, &subtitle);
    if (size < 0) throw FFMpegException("Subtitle encoding failed");
    AVPacket* packet = packet_.get();
    lavc.av_packet_unref(packet);
    packet->data = buffer_.data();
    packet->size = size;
    packet->pts = lavu.av_rescale_q(pts, timeBase, stream_->time_base);
    // For DVB, the display offset in milliseconds is added: start_display_time for the first
    // packet, end_display_time for the second. Example: in a 1/90000 stream with an end of 3000
    // ms, the clearing packet comes 270000 ticks after pts.
    if (packets == 2) {
      packet->pts +=
          lavu.av_rescale_q(i == 0 ? subtitle.start_display_time : subtitle.end_display_time,
                            kDisplayTimeBase, stream_->time_base);
    }
    packet->dts = packet->pts;
    sink(packet);
    lavc.av_packet_unref(packet);
  }
}
