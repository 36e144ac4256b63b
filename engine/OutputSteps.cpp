// Audio, video and subtitle output of encoded streams, the encoder step and the write path.

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "OptionParsing.h"
#include "PictureOps.h"
#include "SupportLibrary.h"
#include "TimeArithmetic.h"
#include "TranscodeRun.h"

namespace {

// Limits the silence inserted per call and also caps the byte delta. For example, 131072 bytes is
// 32768 samples of stereo S16.
constexpr int kSilenceCapBytes = 131072;
// Fixed buffer that avcodec_encode_subtitle writes each subtitle packet into; the packets written
// point into it.
constexpr int kSubtitleBufferBytes = 65536;
// With an automatic video sync method (negative), frames are synchronised only when the encoder
// time base is longer than a millisecond.
constexpr double kMinFrameTimeBase = 0.001;

}  // namespace

// Seconds of the sync input past the start time, less the time already absorbed by gap handling.
// For example, ptsUs 3500000, startTimeUs 1000000 and absorbedS 0.5 give 2.0.
double TranscodeRun::SyncInputTime(const TOutputStream& ost) const {
  return (static_cast<double>(ost.syncInput->ptsUs) - static_cast<double>(options_.startTimeUs)) /
             1000000.0 -
         ost.absorbedS;
}

double TranscodeRun::LongestFillS() const {
  return static_cast<double>(DiscontinuityThresholdUs()) / 1000000.0;
}

// For encoded video or audio the position is syncOpts in encoder units (frames of time_base, or
// samples); otherwise it is the end of the last written packet. Either end is then measured by
// SincePositionStart.
double TranscodeRun::FedPositionS(const TOutputStream& ost) const {
  const AVCodecContext* enc = ost.Encoder();
  double end = ost.outputTimeS;
  if (ost.encodingNeeded && enc->codec_type == AVMEDIA_TYPE_VIDEO) {
    end = static_cast<double>(ost.syncOpts) * av_q2d(enc->time_base);
  } else if (ost.encodingNeeded && enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->sample_rate > 0) {
    end = static_cast<double>(ost.syncOpts) / enc->sample_rate;
  }
  return SincePositionStart(ost, end);
}

bool TranscodeRun::RecordingTimeReached(const TOutputStream& ost) const {
  return FedPositionS(ost) >= static_cast<double>(options_.recordingTimeUs) / 1000000.0;
}

// ---- Write path ----

void TranscodeRun::WritePacket(TOutputStream& ost, AVPacket* packet) {
  // Only stamped packets move outputTimeS, to pts plus a duration that is never negative, with
  // saturation, so the end can't wrap past the stamp range.
  if (packet->pts != AV_NOPTS_VALUE) {
    const double timeBase = av_q2d(ost.stream->time_base);
    NoteOutputTime(ost, static_cast<double>(packet->pts) * timeBase);
    const int64_t end = SaturatingAdd(packet->pts, std::max<int64_t>(packet->duration, 0));
    ost.outputTimeS = static_cast<double>(end) * timeBase;
  }
  packet->stream_index = ost.stream->index;
  muxers_[ost.fileIndex].Process(packet);
}

int TranscodeRun::Encode(TOutputStream& ost, const AVFrame* frame) {
  if (frame != nullptr && frame->pts != AV_NOPTS_VALUE)
    NoteOutputTime(ost, static_cast<double>(frame->pts) * av_q2d(ost.encoder.TimeBase()));
  // Video bytes are counted here but video frames are counted in VideoOutput; each audio packet
  // counts as one frame.
  if (ost.Encoder()->codec_type == AVMEDIA_TYPE_VIDEO) {
    return ost.encoder.Process(frame, [this, &ost](AVPacket* packet) {
      videoBytes_ += packet->size;
      WritePacket(ost, packet);
    });
  }
  return ost.encoder.Process(frame, [this, &ost](AVPacket* packet) {
    audioBytes_ += packet->size;
    ++ost.frameNumber;
    WritePacket(ost, packet);
  });
}

// ---- Audio ----

void TranscodeRun::EncodeAudioFrame(TOutputStream& ost, const uint8_t* samples, int sampleCount) {
  AVCodecContext* enc = ost.Encoder();
  AVFrame* frame = nullptr;
  // Reuses a stored frame whose buffer holds sampleCount and that no encoder reference still
  // holds.
  for (auto& [candidate, capacity] : ost.audioFrames) {
    if (capacity >= sampleCount && lavu.av_frame_is_writable(candidate.get())) {
      frame = candidate.get();
      break;
    }
  }
  if (frame == nullptr) {
    FramePtr fresh(lavu.av_frame_alloc());
    if (!fresh) throw FFMpegException("av_malloc fail");
    fresh->format = enc->sample_fmt;
    fresh->sample_rate = enc->sample_rate;
    // Allocated for at least frame_size samples so it can serve later full frames; the capacity is
    // stored beside it for the search above.
    fresh->nb_samples = std::max(sampleCount, enc->frame_size);
    lavu.av_channel_layout_copy(&fresh->ch_layout, &enc->ch_layout);
    if (lavu.av_frame_get_buffer(fresh.get(), 0) < 0) throw FFMpegException("av_malloc fail");
    frame = fresh.get();
    ost.audioFrames.emplace_back(std::move(fresh), frame->nb_samples);
  }
  // The count is set after reuse because a reused frame may hold more; pts comes from syncOpts,
  // counted in samples.
  frame->nb_samples = sampleCount;
  frame->pts = ost.syncOpts;
  // Input is interleaved S16, copied as samples × channels × 2 bytes; other formats need a
  // converter from S16 at the same layout and rate, built once per stream.
  if (enc->sample_fmt == AV_SAMPLE_FMT_S16) {
    std::memcpy(frame->data[0], samples,
                static_cast<size_t>(sampleCount) * enc->ch_layout.nb_channels * 2);
  } else {
    if (!ost.toEncoder) {
      SwrContext* converter = nullptr;
      lswr.swr_alloc_set_opts2(&converter, &enc->ch_layout, enc->sample_fmt, enc->sample_rate,
                               &enc->ch_layout, AV_SAMPLE_FMT_S16, enc->sample_rate, 0, nullptr);
      ost.toEncoder.reset(converter);
      if (!ost.toEncoder || lswr.swr_init(converter) < 0) throw FFMpegException("av_malloc fail");
    }
    const uint8_t* in[] = {samples};
    lswr.swr_convert(ost.toEncoder.get(), frame->extended_data, sampleCount, in, sampleCount);
  }
  Encode(ost, frame);
}

void TranscodeRun::AudioOutput(TOutputStream& ost, TInputStream& ist, const uint8_t* samples,
                               int size) {
  AVCodecContext* enc = ost.Encoder();
  // The decoded audio's own layout: a stream may change it midway.
  const int encChannels = enc->ch_layout.nb_channels, decChannels = ist.channels;
  const int encRate = enc->sample_rate, decRate = ist.sampleRate;
  if (encChannels <= 0 || decChannels <= 0 || decRate <= 0) return;

  // Once set, audioResample stays true for the stream even if the layouts later match.
  if (encChannels != decChannels || encRate != decRate) ost.audioResample = true;
  // A resampler built for an older decoded layout or rate is dropped and rebuilt below.
  if (ost.resampler && (ost.resamplerChannels != decChannels || ost.resamplerRate != decRate)) {
    ost.resampler.reset();
  }
  if (ost.audioResample && !ost.resampler) {
    ost.resamplerChannels = decChannels;
    ost.resamplerRate = decRate;
    // Layouts are rebuilt from channel counts alone, as the default order for each count.
    AVChannelLayout in{}, out{};
    lavu.av_channel_layout_default(&in, decChannels);
    lavu.av_channel_layout_default(&out, encChannels);
    SwrContext* resampler = nullptr;
    lswr.swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, encRate, &in, AV_SAMPLE_FMT_S16,
                             decRate, 0, nullptr);
    ost.resampler.reset(resampler);
    if (!ost.resampler || lswr.swr_init(resampler) < 0) {
      throw FFMpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                   decChannels, decRate, encChannels, encRate));
    }
  }

  // Samples still queued in the fifo count as already fed when measuring the gap.
  const int fifoSamples = lavu.av_audio_fifo_size(ost.fifo.get());
  // A gap longer than the fill limit is taken out of the stream's timeline beyond it.
  const double mostSamples = LongestFillS() * encRate;
  // Example: encRate 48000, input time 10 s gives 480000; syncOpts 400000 and 1000 queued leave a
  // gap of 79000. With a 1 s fill limit, 31000 samples (about 0.646 s) are absorbed, so the delta
  // below sees at most 48000.
  const double gap = SyncInputTime(ost) * encRate - static_cast<double>(ost.syncOpts) - fifoSamples;
  if (gap > mostSamples) ost.absorbedS += (gap - mostSamples) / encRate;
  if (options_.audioSyncMethod != 0) {
    const double delta =
        SyncInputTime(ost) * encRate - static_cast<double>(ost.syncOpts) - fifoSamples;
    // Bounded before it becomes a byte count: the stamps may be anything.
    const double idelta = std::clamp(delta * decRate / encRate, -1e9, 1e9);
    // The delta is converted to decoded bytes (S16, decChannels), then bounded from -size (trim
    // all input) to the silence cap.
    const int64_t wideByteDelta = static_cast<int64_t>(idelta) * 2 * decChannels;
    int byteDelta = static_cast<int>(std::clamp<int64_t>(wideByteDelta, -size, kSilenceCapBytes));
    // Deltas of 50 samples or fewer are left alone.
    if (std::fabs(delta) > 50) {
      // At stream start or beyond the drift threshold, samples are trimmed or silence is padded.
      // Otherwise sync method 2 or higher nudges the resampler.
      if (ist.isStart || std::fabs(delta) > encRate * options_.audioDriftThreshold) {
        if (byteDelta < 0) {
          byteDelta = std::max(byteDelta, -size);
          size += byteDelta;
          // Trimming skips leading bytes of the input. When nothing is left the call ends with
          // isStart unchanged.
          samples -= byteDelta;
          Detail("discarding %d audio samples", ClampToInt(-delta));
          if (size <= 0) return;
          ist.isStart = false;
        } else {
          // If padding and input fit under the cap, the start is done. Otherwise padding stops at
          // the cap and isStart stays set so later calls keep padding. Example: size 8192 and
          // delta 200000 give byteDelta 122880, total 131072.
          if (wideByteDelta + size <= kSilenceCapBytes) {
            ist.isStart = false;
          } else {
            byteDelta = std::max(kSilenceCapBytes - size, 0);
          }
          // silence_ only grows; it holds the zero bytes followed by a copy of the input.
          silence_.resize(std::max<size_t>(silence_.size(), static_cast<size_t>(byteDelta) + size));
          std::memset(silence_.data(), 0, byteDelta);
          std::memcpy(silence_.data() + byteDelta, samples, size);
          samples = silence_.data();
          size += byteDelta;
          Detail("adding %d audio samples of silence", ClampToInt(delta));
        }
      } else if (options_.audioSyncMethod >= 2 && ost.resampler) {
        // Compensation is limited to plus or minus audioSyncMethod samples, spread over encRate
        // samples.
        const int comp =
            std::clamp(ClampToInt(delta), -options_.audioSyncMethod, options_.audioSyncMethod);
        Detail("compensating audio timestamp drift:%f compensation:%d in:%d", delta, comp, encRate);
        lswr.swr_set_compensation(ost.resampler.get(), comp, encRate);
      }
    }
  } else {
    // Without a sync method, syncOpts simply follows the input time, less what the fifo still
    // holds.
    ost.syncOpts = RoundEven(SyncInputTime(ost) * encRate) - fifoSamples;
  }

  const uint8_t* out = samples;
  int outSamples = size / (decChannels * 2);
  if (ost.audioResample) {
    // Room for the rescaled count plus 256 plus the resampler's buffered delay. For example, 1024
    // samples from 44100 to 48000 Hz give 1114 + 256 + delay.
    const int capacity = static_cast<int>(static_cast<int64_t>(outSamples) * encRate / decRate) +
                         256 + static_cast<int>(lswr.swr_get_delay(ost.resampler.get(), encRate));
    audioWork_.resize(
        std::max<size_t>(audioWork_.size(), static_cast<size_t>(capacity) * encChannels * 2));
    uint8_t* work = audioWork_.data();
    outSamples = lswr.swr_convert(ost.resampler.get(), &work, capacity, &samples, outSamples);
    if (outSamples < 0) return;
    out = work;
  }

  // Encoders with a fixed frame size are fed exact frames from the fifo. The remainder waits there
  // for the next call, and syncOpts moves by each frame sent.
  if (enc->frame_size > 1) {
    const uint8_t* in[] = {out};
    if (lavu.av_audio_fifo_write(ost.fifo.get(),
                                 const_cast<void**>(reinterpret_cast<const void* const*>(in)),
                                 outSamples) < outSamples) {
      throw FFMpegException("av_fifo_realloc fail");
    }
    std::vector<uint8_t>& frameBuffer = audioFrameBytes_;
    const size_t frameBytes = static_cast<size_t>(enc->frame_size) * encChannels * 2;
    frameBuffer.resize(std::max(frameBuffer.size(), frameBytes));
    while (lavu.av_audio_fifo_size(ost.fifo.get()) >= enc->frame_size) {
      void* data[] = {frameBuffer.data()};
      lavu.av_audio_fifo_read(ost.fifo.get(), data, enc->frame_size);
      EncodeAudioFrame(ost, frameBuffer.data(), enc->frame_size);
      ost.syncOpts += enc->frame_size;
    }
  } else if (outSamples > 0) {
    EncodeAudioFrame(ost, out, outSamples);
    ost.syncOpts += outSamples;
  }
}

// ---- Video ----

int TranscodeRun::VideoOutput(TOutputStream& ost, TInputStream& ist, AVFrame* picture) {
  AVCodecContext* enc = ost.Encoder();
  int framesToEmit = 1;
  const double timeBase = av_q2d(enc->time_base);
  const bool synchronise = options_.videoSyncMethod >= 1 ||
                           (options_.videoSyncMethod < 0 && timeBase > kMinFrameTimeBase);
  if (synchronise) {
    // The gap in encoder frames. Example: time base 1/25, input 4.2 s gives 105; with syncOpts
    // 100, vdelta is 5, so five copies are emitted (duplicates_ += 5, logged as 4 dup).
    const double vdelta = SyncInputTime(ost) / timeBase - static_cast<double>(ost.syncOpts);
    // More than 1.1 frames ahead of the input means this picture is dropped.
    if (vdelta < -1.1) {
      framesToEmit = 0;
    } else if (options_.videoSyncMethod == 2) {
      // Method 2 moves the counter to the input time and emits the picture once.
      ost.syncOpts = RoundEven(SyncInputTime(ost) / timeBase);
    } else if (vdelta > 1.1) {
      // A gap is filled with copies of the picture for so long at most; the rest of it
      // is taken out of the stream's timeline.
      const double most = std::max(1.0, LongestFillS() / timeBase);
      // Example: with a 1 s fill limit at 1/25, most is 25. A vdelta of 40 absorbs 15 frames (0.6
      // s) and emits 25.
      if (vdelta > most) ost.absorbedS += (vdelta - most) * timeBase;
      framesToEmit = ClampToInt(static_cast<double>(RoundEven(std::min(vdelta, most))));
    }
    if (framesToEmit == 0) {
      ++drops_;
      Detail("*** drop!");
    } else if (framesToEmit > 1) {
      duplicates_ += framesToEmit;
      Detail("*** %d dup!", framesToEmit - 1);
    }
  } else {
    ost.syncOpts = RoundEven(SyncInputTime(ost) / timeBase);
  }
  // The frame limit caps what is emitted to the frames still allowed; none left means nothing is
  // encoded.
  framesToEmit = std::min(framesToEmit, options_.videoFrameLimit - ost.frameNumber);
  if (framesToEmit <= 0) return 0;

  // The decoded picture is this run's own until it is released after dispatch: crop and
  // timing are set on it directly and undone for the next output of the same input.
  PictureFields restore(picture);
  std::string failure;
  AVFrame* frame = ost.video.Process(picture, failure);
  // A null frame with an empty failure text returns quietly.
  if (frame == nullptr) {
    if (!failure.empty() && engine_.onLog) engine_.Log(0, failure);
    return 0;
  }
  frame->interlaced_frame = restore.interlaced;
  if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) {
    frame->top_field_first =
        options_.topFieldFirst == -1 ? restore.topFieldFirst : options_.topFieldFirst;
  }
  frame->quality = options_.sameQuality ? static_cast<int>(std::lrint(ist.quality))
                                        : static_cast<int>(std::lrint(ost.setup->quality));
  // With meThreshold 0 the picture type is cleared so the encoder chooses it.
  if (options_.meThreshold == 0) frame->pict_type = AV_PICTURE_TYPE_NONE;

  int reported = 0;
  for (int i = 0; i < framesToEmit; ++i) {
    // Recording time is checked before every copy, but a stop request can only cut the duplicates
    // after the first.
    if (RecordingTimeReached(ost) || (i > 0 && engine_.stopRequested_)) break;
    engine_.PausePoint();
    frame->pts = ost.syncOpts;
    const int size = Encode(ost, frame);
    // The result is the last positive encoded size, or 0.
    if (size > 0) reported = size;
    ++ost.syncOpts;
    ++ost.frameNumber;
  }
  return reported;
}

// ---- Subtitles ----

void TranscodeRun::SubtitleOutput(TOutputStream& ost, TInputStream& ist, AVSubtitle* subtitle,
                                  int64_t pts) {
  if (pts == AV_NOPTS_VALUE) {
    if (engine_.onLog) engine_.Log(0, "Subtitle packets must have a pts");
    return;
  }
  subtitleBuffer_.resize(kSubtitleBufferBytes);
  AVCodecContext* enc = ost.Encoder();
  // DVB subtitles go out as two packets, shown at start_display_time and end_display_time. Their
  // millisecond times become 90 kHz ticks (ms × 90) before rescaling.
  const int packets = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
  for (int i = 0; i < packets; ++i) {
    const int size =
        lavc.avcodec_encode_subtitle(enc, subtitleBuffer_.data(), kSubtitleBufferBytes, subtitle);
    if (size < 0) throw FFMpegException("Subtitle encoding failed");
    AVPacket* packet = outPacket_.get();
    lavc.av_packet_unref(packet);
    packet->data = subtitleBuffer_.data();
    packet->size = size;
    // The stamp is moved from the input stream's time base to the output stream's.
    packet->pts = lavu.av_rescale_q(pts, ist.stream->time_base, ost.stream->time_base);
    if (packets == 2) {
      packet->pts += lavu.av_rescale_q(
          90 * (i == 0 ? subtitle->start_display_time : subtitle->end_display_time),
          AVRational{1, 90000}, ost.stream->time_base);
    }
    packet->dts = packet->pts;
    WritePacket(ost, packet);
    lavc.av_packet_unref(packet);
  }
}
