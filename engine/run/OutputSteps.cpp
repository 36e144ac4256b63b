// Audio, video and subtitle output of encoded streams, the encoder step and the write path.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/codecs/CodecThreads.h"
#include "engine/options/OptionParsing.h"
#include "engine/picture/PictureOps.h"
#include "engine/run/TimeArithmetic.h"
#include "engine/run/TranscodeRun.h"
#include "media/SupportLibrary.h"

namespace {

constexpr int kSubtitleBufferBytes = 65536;
constexpr double kMinFrameTimeBase = 0.001;

}  // namespace

double TranscodeRun::SyncInputTime(const TOutputStream& ost) const {
  return (static_cast<double>(ost.syncInput->ptsUs) - static_cast<double>(options_.startTimeUs)) /
             1000000.0 -
         ost.absorbedS;
}

double TranscodeRun::LongestFillS() const {
  return static_cast<double>(DiscontinuityThresholdUs()) / 1000000.0;
}

double TranscodeRun::FedPositionS(const TOutputStream& ost) const {
  const AVCodecContext* enc = ost.Encoder();
  double end = ost.outputTimeS;
  if (ost.encodingNeeded && enc->codec_type == AVMEDIA_TYPE_VIDEO) {
    end = static_cast<double>(ost.syncOpts) * av_q2d(enc->time_base);
  } else if (ost.encodingNeeded && enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->sample_rate > 0) {
    end = static_cast<double>(ost.audio.Position()) / enc->sample_rate;
  }
  return SincePositionStart(ost, end);
}

bool TranscodeRun::RecordingTimeReached(const TOutputStream& ost) const {
  return FedPositionS(ost) >= static_cast<double>(options_.recordingTimeUs) / 1000000.0;
}

// ---- Write path ----

void TranscodeRun::WritePacket(TOutputStream& ost, AVPacket* packet) {
  if (packet->pts != AV_NOPTS_VALUE) {
    const double timeBase = av_q2d(ost.stream->time_base);
    NoteOutputTime(ost, static_cast<double>(packet->pts) * timeBase);
    const int64_t end = SaturatingAdd(packet->pts, std::max<int64_t>(packet->duration, 0));
    ost.outputTimeS = static_cast<double>(end) * timeBase;
  }
  packet->stream_index = ost.stream->index;
  muxers_[ost.fileIndex].Process(packet);
}

bool TranscodeRun::OverlapWanted() const {
  if (engine_.stageOverlap == StageOverlap::Never) return false;
  // Statistics per picture and a limit of the file's size need the bytes the encoder
  // made at once; a hook module may hand back a picture in memory of its own that it
  // reuses.
  if (!options_.vstatsFileName.empty() || options_.outputSizeLimitBytes != 0 ||
      (options_.usingVhook && !engine_.hookChain_.Empty()))
    return false;
  for (const auto& ost : outputStreams_) {
    const AVCodecContext* enc = ost->Encoder();
    if (!ost->encodingNeeded || enc->codec_type == AVMEDIA_TYPE_SUBTITLE) return false;
  }
  if (engine_.stageOverlap == StageOverlap::Always) return true;
  // A video encoder that keeps several pictures in flight on threads of its own already
  // uses every core; slice threads leave the cores idle between pictures.
  for (const auto& ost : outputStreams_) {
    const AVCodecContext* enc = ost->Encoder();
    if (enc->codec_type != AVMEDIA_TYPE_VIDEO || ost->encoder.Adapter()) continue;
    const std::string_view threading = ThreadingName(enc, enc->codec);
    if (threading == "frame" || threading == "own") return false;
  }
  return true;
}

int TranscodeRun::Encode(TOutputStream& ost, const AVFrame* frame) {
  if (frame != nullptr && frame->pts != AV_NOPTS_VALUE)
    NoteOutputTime(ost, static_cast<double>(frame->pts) * av_q2d(ost.encoder.TimeBase()));
  if (encodeThread_) {
    encodeThread_->Push(ost.position, frame);
    return 0;
  }
  return EncodeNow(ost, frame);
}

int TranscodeRun::EncodeNow(TOutputStream& ost, const AVFrame* frame) {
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

void TranscodeRun::EncodeAudioFrame(TOutputStream& ost, const uint8_t* samples, int sampleCount,
                                    int64_t pts) {
  AVCodecContext* enc = ost.Encoder();
  AVFrame* frame = ost.audioFrames.TakeSound(enc->sample_fmt, enc->sample_rate, enc->ch_layout,
                                             sampleCount, enc->frame_size);
  if (encodeThread_) encodeThread_->TakeBack();
  frame->pts = pts;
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
  const double inputTimeS =
      (static_cast<double>(ost.syncInput->ptsUs) - static_cast<double>(options_.startTimeUs)) /
      1000000.0;
  ost.audio.Process(samples, size, ist.channels, ist.sampleRate, inputTimeS, ist.isStart,
                    [this, &ost](const uint8_t* frame, int count, int64_t pts) {
                      EncodeAudioFrame(ost, frame, count, pts);
                    });
}

// ---- Video ----

int TranscodeRun::VideoOutput(TOutputStream& ost, TInputStream& ist, AVFrame* picture) {
  AVCodecContext* enc = ost.Encoder();
  int framesToEmit = 1;
  const double timeBase = av_q2d(enc->time_base);
  const bool synchronise = options_.videoSyncMethod >= 1 ||
                           (options_.videoSyncMethod < 0 && timeBase > kMinFrameTimeBase);
  if (synchronise) {
    const double vdelta = SyncInputTime(ost) / timeBase - static_cast<double>(ost.syncOpts);
    if (vdelta < -1.1) {
      framesToEmit = 0;
    } else if (options_.videoSyncMethod == 2) {
      ost.syncOpts = RoundEven(SyncInputTime(ost) / timeBase);
    } else if (vdelta > 1.1) {
      // A gap is filled with copies of the picture for so long at most; the rest of it
      // is taken out of the stream's timeline.
      const double most = std::max(1.0, LongestFillS() / timeBase);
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
  framesToEmit = std::min(framesToEmit, options_.videoFrameLimit - ost.frameNumber);
  if (framesToEmit <= 0) return 0;

  // The decoded picture is this run's own until it is released after dispatch: crop and
  // timing are set on it directly and undone for the next output of the same input.
  PictureFields restore(picture);
  std::string failure;
  AVFrame* frame = ost.video.Process(picture, failure);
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
  if (options_.meThreshold == 0) frame->pict_type = AV_PICTURE_TYPE_NONE;

  int reported = 0;
  for (int i = 0; i < framesToEmit; ++i) {
    if (RecordingTimeReached(ost) || (i > 0 && engine_.stopRequested_)) break;
    engine_.PausePoint();
    frame->pts = ost.syncOpts;
    const int size = Encode(ost, frame);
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
  const int packets = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
  for (int i = 0; i < packets; ++i) {
    const int size =
        lavc.avcodec_encode_subtitle(enc, subtitleBuffer_.data(), kSubtitleBufferBytes, subtitle);
    if (size < 0) throw FFMpegException("Subtitle encoding failed");
    AVPacket* packet = outPacket_.get();
    lavc.av_packet_unref(packet);
    packet->data = subtitleBuffer_.data();
    packet->size = size;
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
