#include "engine/stages/AudioProcessStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/base/TimeArithmetic.h"
#include "media/ResampleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

constexpr int kFifoInitialSamples = 1024;
// Silence added at once, at most: larger gaps are filled over several calls.
constexpr int kSilenceCapBytes = 131072;
// Deltas up to this many samples are jitter, not a gap.
constexpr double kSyncSlackSamples = 50;

}  // namespace

void AudioProcessStage::Init(const AVCodecContext* encoder, bool resample,
                             const AudioSyncSettings& settings,
                             std::function<void(const std::string&)> detail) {
  encoder_ = encoder;
  resample_ = resample;
  settings_ = settings;
  budget_.Init(settings.inputDurationS);
  detail_ = std::move(detail);
  fifo_.reset(lavu.av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, encoder->ch_layout.nb_channels,
                                       kFifoInitialSamples));
  if (!fifo_) throw FFMpegException("av_fifo_init fail");
}

void AudioProcessStage::Process(const uint8_t* samples, int size, int decChannels, int decRate,
                                double inputTimeS, bool& isStart, const FrameSink& sink) {
  const int encChannels = encoder_->ch_layout.nb_channels, encRate = encoder_->sample_rate;
  if (encChannels <= 0 || decChannels <= 0 || decRate <= 0) return;

  if (encChannels != decChannels || encRate != decRate) resample_ = true;
  // The decoded audio's own layout: a stream may change it midway.
  if (resampler_ && (resamplerChannels_ != decChannels || resamplerRate_ != decRate)) {
    resampler_.reset();
  }
  if (resample_ && !resampler_) {
    resamplerChannels_ = decChannels;
    resamplerRate_ = decRate;
    AVChannelLayout in{}, out{};
    lavu.av_channel_layout_default(&in, decChannels);
    lavu.av_channel_layout_default(&out, encChannels);
    SwrContext* resampler = nullptr;
    lswr.swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, encRate, &in, AV_SAMPLE_FMT_S16,
                             decRate, 0, nullptr);
    resampler_.reset(resampler);
    if (!resampler_ || lswr.swr_init(resampler) < 0) {
      throw FFMpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                   decChannels, decRate, encChannels, encRate));
    }
  }

  const auto syncTimeS = [&] { return inputTimeS - absorbedS_; };
  const int fifoSamples = lavu.av_audio_fifo_size(fifo_.get());
  budget_.AddContent(static_cast<double>(size) / (2.0 * decChannels * decRate));
  // A gap longer than the whole file may still fill is taken out of the stream's
  // timeline beyond it. The gap before the start lines the stream up with the others, as
  // far as a jump is no discontinuity; later gaps are the source's, filled as long as
  // they last.
  const bool first = !started_;
  started_ = true;
  const bool lineUp = first || leadLeft_;
  leadLeft_ = false;
  const double endS = static_cast<double>(position_ + fifoSamples) / encRate;
  const double mostSamples =
      (lineUp ? std::min(settings_.longestFillS, budget_.LeadLeftS(endS)) : budget_.LeftS(endS)) *
      encRate;
  const double gap = syncTimeS() * encRate - static_cast<double>(position_) - fifoSamples;
  if (gap > mostSamples) absorbedS_ += (gap - mostSamples) / encRate;
  if (settings_.method != 0 || settings_.fillGaps) {
    const double delta = syncTimeS() * encRate - static_cast<double>(position_) - fifoSamples;
    // Bounded before it becomes a byte count: the stamps may be anything.
    const double idelta = std::clamp(delta * decRate / encRate, -1e9, 1e9);
    const int64_t wideByteDelta = static_cast<int64_t>(idelta) * 2 * decChannels;
    int byteDelta = static_cast<int>(std::clamp<int64_t>(wideByteDelta, -size, kSilenceCapBytes));
    if (std::fabs(delta) > kSyncSlackSamples) {
      if (isStart || std::fabs(delta) > encRate * settings_.driftThresholdS) {
        if (byteDelta < 0 && settings_.method == 0) {
          // Following the stamps, sound that comes early is kept: only gaps are filled.
          isStart = false;
        } else if (byteDelta < 0) {
          byteDelta = std::max(byteDelta, -size);
          size += byteDelta;
          samples -= byteDelta;
          if (detail_) Detail(Format("discarding %d audio samples", ClampToInt(-delta)));
          if (size <= 0) return;
          isStart = false;
        } else {
          if (wideByteDelta + size <= kSilenceCapBytes) {
            isStart = false;
          } else {
            byteDelta = std::max(kSilenceCapBytes - size, 0);
            leadLeft_ = lineUp;
          }
          silence_.resize(std::max<size_t>(silence_.size(), static_cast<size_t>(byteDelta) + size));
          std::memset(silence_.data(), 0, byteDelta);
          std::memcpy(silence_.data() + byteDelta, samples, size);
          samples = silence_.data();
          size += byteDelta;
          if (detail_) Detail(Format("adding %d audio samples of silence", ClampToInt(delta)));
        }
      } else if (settings_.method >= 2 && resampler_) {
        const int comp = std::clamp(ClampToInt(delta), -settings_.method, settings_.method);
        if (detail_) {
          Detail(Format("compensating audio timestamp drift:%f compensation:%d in:%d", delta, comp,
                        encRate));
        }
        lswr.swr_set_compensation(resampler_.get(), comp, encRate);
      }
    }
  } else {
    // Following the stamps, but never back to or before the last frame handed on:
    // stamps that step back are jitter or a new time line, and the encoder's frames
    // must go forward.
    const int64_t stamped = RoundEven(syncTimeS() * encRate) - fifoSamples;
    position_ = first || lastPts_ == AV_NOPTS_VALUE ? stamped : std::max(stamped, lastPts_ + 1);
  }

  const uint8_t* out = samples;
  int outSamples = size / (decChannels * 2);
  if (resample_) {
    const int capacity = static_cast<int>(static_cast<int64_t>(outSamples) * encRate / decRate) +
                         256 + static_cast<int>(lswr.swr_get_delay(resampler_.get(), encRate));
    work_.resize(std::max<size_t>(work_.size(), static_cast<size_t>(capacity) * encChannels * 2));
    uint8_t* work = work_.data();
    outSamples = lswr.swr_convert(resampler_.get(), &work, capacity, &samples, outSamples);
    if (outSamples < 0) return;
    out = work;
  }

  const int frameSize = encoder_->frame_size;
  if (frameSize > 1) {
    const uint8_t* in[] = {out};
    if (lavu.av_audio_fifo_write(fifo_.get(),
                                 const_cast<void**>(reinterpret_cast<const void* const*>(in)),
                                 outSamples) < outSamples) {
      throw FFMpegException("av_fifo_realloc fail");
    }
    const size_t frameBytes = static_cast<size_t>(frameSize) * encChannels * 2;
    frameBytes_.resize(std::max(frameBytes_.size(), frameBytes));
    while (lavu.av_audio_fifo_size(fifo_.get()) >= frameSize) {
      void* data[] = {frameBytes_.data()};
      lavu.av_audio_fifo_read(fifo_.get(), data, frameSize);
      HandOn(frameBytes_.data(), frameSize, sink);
    }
  } else if (outSamples > 0) {
    HandOn(out, outSamples, sink);
  }
}

void AudioProcessStage::HandOn(const uint8_t* samples, int count, const FrameSink& sink) {
  // Sound past the budget is not encoded; the position goes on, so that the sync still
  // sees where the stream would be.
  const int rate = encoder_->sample_rate;
  if (static_cast<double>(position_ + count) <= budget_.LimitS() * rate + kSyncSlackSamples) {
    lastPts_ = position_;
    sink(EncoderFrame(samples, count, position_));
  }
  position_ += count;
}

void AudioProcessStage::Flush(const FrameSink& sink) {
  const int remaining = fifo_ ? lavu.av_audio_fifo_size(fifo_.get()) : 0;
  if (remaining <= 0) return;
  const int channels = encoder_->ch_layout.nb_channels;
  work_.resize(std::max<size_t>(work_.size(), static_cast<size_t>(remaining) * channels * 2));
  void* data[] = {work_.data()};
  lavu.av_audio_fifo_read(fifo_.get(), data, remaining);
  HandOn(work_.data(), remaining, sink);
}

AVFrame* AudioProcessStage::EncoderFrame(const uint8_t* samples, int count, int64_t pts) {
  const AVCodecContext* enc = encoder_;
  AVFrame* frame =
      frames_.TakeSound(enc->sample_fmt, enc->sample_rate, enc->ch_layout, count, enc->frame_size);
  if (beforeWrite_) beforeWrite_();
  frame->pts = pts;
  if (enc->sample_fmt == AV_SAMPLE_FMT_S16) {
    std::memcpy(frame->data[0], samples,
                static_cast<size_t>(count) * enc->ch_layout.nb_channels * 2);
    return frame;
  }
  if (!toEncoder_) {
    SwrContext* converter = nullptr;
    // The library only reads the layouts it is given.
    auto* layout = const_cast<AVChannelLayout*>(&enc->ch_layout);
    lswr.swr_alloc_set_opts2(&converter, layout, enc->sample_fmt, enc->sample_rate, layout,
                             AV_SAMPLE_FMT_S16, enc->sample_rate, 0, nullptr);
    toEncoder_.reset(converter);
    if (!toEncoder_ || lswr.swr_init(converter) < 0) throw FFMpegException("av_malloc fail");
  }
  const uint8_t* in[] = {samples};
  lswr.swr_convert(toEncoder_.get(), frame->extended_data, count, in, count);
  return frame;
}

void AudioProcessStage::Close() {
  resampler_.reset();
  toEncoder_.reset();
  fifo_.reset();
}
