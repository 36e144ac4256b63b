// Audio, video and subtitle output of encoded streams, the encoder step and the write path.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "base/Text.h"
#include "engine/base/TimeArithmetic.h"
#include "engine/codecs/CodecThreads.h"
#include "engine/picture/PictureOps.h"
#include "engine/run/TranscodeRun.h"
#include "media/SupportLibrary.h"

double TranscodeRun::SyncInputTime(const TOutputStream& ost) const {
  return (static_cast<double>(ost.syncInput->ptsUs) - static_cast<double>(options_.startTimeUs)) /
         1000000.0;
}

double TranscodeRun::LongestFillS() const {
  return static_cast<double>(DiscontinuityThresholdUs()) / 1000000.0;
}

double TranscodeRun::FedPositionS(const TOutputStream& ost) const {
  const AVCodecContext* enc = ost.Encoder();
  double end = ost.outputTimeS;
  if (ost.encodingNeeded && enc->codec_type == AVMEDIA_TYPE_VIDEO) {
    end = static_cast<double>(ost.videoSync.NextPts()) * av_q2d(enc->time_base);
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
  if (context_.overlap == StageOverlap::Never) return false;
  // Statistics per picture and a limit of the file's size need the bytes the encoder
  // made at once; a hook module may hand back a picture in memory of its own that it
  // reuses.
  if (!options_.vstatsFileName.empty() || options_.outputSizeLimitBytes != 0 ||
      (options_.usingVhook && !context_.hookChain.Empty()))
    return false;
  for (const auto& ost : outputStreams_) {
    const AVCodecContext* enc = ost->Encoder();
    if (!ost->encodingNeeded || enc->codec_type == AVMEDIA_TYPE_SUBTITLE) return false;
  }
  if (context_.overlap == StageOverlap::Always) return true;
  // The library's frame threads take each picture on a thread of their own already;
  // slice threads leave the cores idle between pictures, and an encoder with threads of
  // its own (x264) has them wait while this thread decodes the next picture.
  for (const auto& ost : outputStreams_) {
    const AVCodecContext* enc = ost->Encoder();
    if (enc->codec_type != AVMEDIA_TYPE_VIDEO || ost->encoder.Adapter()) continue;
    if (std::string_view(ThreadingName(enc, enc->codec)) == "frame") return false;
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

void TranscodeRun::AudioOutput(TOutputStream& ost, TInputStream& ist, const uint8_t* samples,
                               int size) {
  ost.audio.Process(samples, size, ist.channels, ist.sampleRate, SyncInputTime(ost), ist.isStart,
                    [this, &ost](AVFrame* frame) { Encode(ost, frame); });
}

// ---- Video ----

int TranscodeRun::VideoOutput(TOutputStream& ost, TInputStream& ist, AVFrame* picture) {
  AVCodecContext* enc = ost.Encoder();
  int framesToEmit = ost.videoSync.Process(SyncInputTime(ost));
  framesToEmit = std::min(framesToEmit, options_.video.frameLimit - ost.frameNumber);
  if (framesToEmit <= 0) return 0;

  // The decoded picture is this run's own until it is released after dispatch: crop and
  // timing are set on it directly and undone for the next output of the same input.
  PictureFields restore(picture);
  std::string failure;
  AVFrame* frame = ost.video.Process(picture, failure);
  if (frame == nullptr) {
    if (!failure.empty()) Log(0, failure);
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
    if (RecordingTimeReached(ost) || (i > 0 && context_.stopRequested)) break;
    context_.pausePoint();
    frame->pts = ost.videoSync.NextPts();
    const int size = Encode(ost, frame);
    if (size > 0) reported = size;
    ost.videoSync.Advance();
    ++ost.frameNumber;
  }
  return reported;
}

// ---- Subtitles ----

void TranscodeRun::SubtitleOutput(TOutputStream& ost, TInputStream& ist, const AVSubtitle& subtitle,
                                  int64_t pts) {
  if (pts == AV_NOPTS_VALUE) {
    Log(0, "Subtitle packets must have a pts");
    return;
  }
  ost.subtitles.Process(subtitle, pts, ist.stream->time_base,
                        [this, &ost](AVPacket* packet) { WritePacket(ost, packet); });
}

int TranscodeRun::Duplicates() const {
  int count = 0;
  for (const auto& ost : outputStreams_) count += ost->videoSync.Duplicates();
  return count;
}

int TranscodeRun::Drops() const {
  int count = 0;
  for (const auto& ost : outputStreams_) count += ost->videoSync.Drops();
  return count;
}
