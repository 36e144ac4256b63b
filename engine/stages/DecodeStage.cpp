/*
 * Opens one input stream's decoder and turns its output into frames the run can use. Open must
 * succeed before Send, Receive and Release are used, and the header's Process template drives them
 * in a loop. Receive hands out the stage's single frame, which stays valid until Release unrefs
 * it. ToS16 turns sound into 16-bit interleaved samples in the stage's own growing buffer,
 * rebuilding its converter whenever the decoded format, channels or rate change. Close undoes Open
 * in reverse order and can be called again harmlessly.
 */
#include "engine/stages/DecodeStage.h"

#include <algorithm>
#include <cstring>

#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/base/EngineLimits.h"
#include "engine/codecs/CodecThreads.h"
#include "engine/codecs/OpenCodecs.h"
#include "media/CodecLibrary.h"
#include "media/ResampleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// The sample buffer's least size, so that common frames never grow it.
constexpr int kMinSoundBytes = 192000;

}  // namespace

void DecodeStage::Open(const DecoderSetup& setup, OpenCodecs& codecs) {
  const AVCodecParameters* parameters = setup.stream->codecpar;
  const AVCodec* codec = lavc.avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) {
    throw FFMpegException(Format("Unsupported codec (id=%d) for input stream #%d.%d",
                                 parameters->codec_id, setup.fileIndex, setup.index));
  }
  CodecContextPtr context(lavc.avcodec_alloc_context3(codec));
  if (!context) throw FFMpegException("avcodec_alloc_context3 fail");
  if (lavc.avcodec_parameters_to_context(context.get(), parameters) < 0) {
    throw FFMpegException(Format("Could not copy the codec parameters of input stream #%d.%d",
                                 setup.fileIndex, setup.index));
  }
  // The context is kept only once the decoder has opened, so every throw above leaves the stage
  // empty.
  AVCodecContext* dec = context.get();
  dec->pkt_timebase = setup.stream->time_base;
  if (setup.options) setup.options(dec);
  ApplyCodecThreads(dec, codec, setup.threads);
  if (codecs.Open(dec, codec) < 0) {
    throw FFMpegException(
        Format("Error while opening codec for input stream #%d.%d", setup.fileIndex, setup.index));
  }
  context_ = std::move(context);
  // codecs_ is set only after a successful open, so Close hands back to codecs only a decoder that
  // really opened.
  codecs_ = &codecs;
  volume_ = setup.volume;
  frame_.reset(lavu.av_frame_alloc());
  if (!frame_) throw FFMpegException("av_mallocz fail");
}

bool DecodeStage::Send(const AVPacket* packet) {
  // A null packet counts as sent even when the decoder rejects it, for example a second drain that
  // returns AVERROR_EOF, so the receive loop still runs and ends on None.
  return lavc.avcodec_send_packet(context_.get(), packet) >= 0 || packet == nullptr;
}

DecodeStage::ReceiveResult DecodeStage::Receive(AVFrame*& frame) {
  const int received = lavc.avcodec_receive_frame(context_.get(), frame_.get());
  // EAGAIN means more input is needed, and EOF means the drain is complete; neither is a failure.
  if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return ReceiveResult::None;
  if (received < 0) return ReceiveResult::Failed;
  frame = frame_.get();
  return ReceiveResult::Frame;
}

void DecodeStage::Release() { lavu.av_frame_unref(frame_.get()); }

uint8_t* DecodeStage::ToS16(AVFrame* frame, int& bytes) {
  const int channels = frame->ch_layout.nb_channels;
  if (channels <= 0 || channels > kMaxChannels || frame->sample_rate <= 0 ||
      frame->sample_rate > kMaxSampleRateHz || frame->nb_samples <= 0) {
    return nullptr;
  }
  // For example, 1024 stereo samples give 1024 * 2 * 2 = 4096 bytes, which the 192000-byte floor
  // already covers.
  bytes = frame->nb_samples * channels * 2;
  if (static_cast<int>(sound_.size()) < std::max(bytes, kMinSoundBytes)) {
    sound_.resize(std::max(bytes, kMinSoundBytes));
  }
  uint8_t* out = sound_.data();
  // Packed 16-bit sound is already interleaved in data[0], so it is copied without a converter.
  if (frame->format == AV_SAMPLE_FMT_S16) {
    std::memcpy(out, frame->data[0], bytes);
    return out;
  }
  // A stream may change its sample format, channels or rate midway.
  const SoundShape shape{frame->format, channels, frame->sample_rate};
  if (toS16_ && !(toS16Shape_ == shape)) toS16_.reset();
  if (!toS16_) {
    toS16Shape_ = shape;
    SwrContext* converter = nullptr;
    // Input and output share the layout and rate, so the converter changes only the sample format.
    lswr.swr_alloc_set_opts2(&converter, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                             &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                             frame->sample_rate, 0, nullptr);
    toS16_.reset(converter);
    if (!toS16_ || lswr.swr_init(converter) < 0) return nullptr;
  }
  const int converted =
      lswr.swr_convert(toS16_.get(), &out, frame->nb_samples,
                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  // A short conversion counts as a failure, so the sink never gets a partly filled buffer.
  return converted == frame->nb_samples ? out : nullptr;
}

void DecodeStage::ApplyVolume(uint8_t* samples, int bytes) const {
  auto* s = reinterpret_cast<int16_t*>(samples);
  const int64_t volume = volume_;
  for (int i = 0; i < bytes / 2; ++i) {
    // The product is computed in 64 bits so it cannot overflow, half of kUnityVolume is added to
    // round, and the result is shifted down 8 bits.
    const int64_t v = (s[i] * volume + kUnityVolume / 2) >> 8;
    // Loud samples saturate at the 16-bit limits instead of wrapping to the opposite sign.
    s[i] = static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
  }
}

void DecodeStage::Close() {
  toS16_.reset();
  frame_.reset();
  if (codecs_ != nullptr) {
    // The codec is closed while its context is still alive, and only then is the context freed.
    codecs_->Close(context_.get());
    codecs_ = nullptr;
  }
  context_.reset();
}
