// The second half of a run: the read loop, decoding and dispatch, the drain and the
// close-down.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/codecs/CodecLock.h"
#include "engine/files/StreamChecks.h"
#include "engine/options/OptionParsing.h"
#include "engine/run/TimeArithmetic.h"
#include "engine/run/TranscodeRun.h"

namespace {

constexpr int64_t kRateEmulationSlackUs = 50000;
constexpr auto kRateEmulationSlice = std::chrono::milliseconds(100);

int MaxFramesOf(const EngineOptions& o, AVMediaType type) {
  switch (type) {
    case AVMEDIA_TYPE_VIDEO:
      return o.videoFrameLimit;
    case AVMEDIA_TYPE_AUDIO:
      return o.audioFrameLimit;
    case AVMEDIA_TYPE_DATA:
      return o.dataFrameLimit;
    default:
      return o.subtitleFrameLimit;
  }
}

}  // namespace

int TranscodeRun::ChooseInputFile(double& optsMin) {
  double iptsMin = 1e100;
  optsMin = 1e100;
  int chosen = -1;
  for (const auto& ostPtr : outputStreams_) {
    const TOutputStream& ost = *ostPtr;
    const TInputStream& ist = *inputStreams_[ost.sourceIndex];
    const AVCodecContext* enc = ost.Encoder();
    // Encoded streams count what they fed their encoder: packets an encoder still
    // holds back would otherwise let the other streams run ahead of the limit.
    const double opts = FedPositionS(ost);
    const double ipts = static_cast<double>(ist.ptsUs);
    if (!demuxers_[ist.fileIndex].Ended()) {
      if (ipts < iptsMin) {
        iptsMin = ipts;
        if (options_.inputSync) chosen = ist.fileIndex;
      }
      if (opts < optsMin) {
        optsMin = opts;
        if (!options_.inputSync) chosen = ist.fileIndex;
      }
    }
    if (ost.frameNumber >= MaxFramesOf(options_, enc->codec_type)) return -1;
  }
  return chosen;
}

void TranscodeRun::ReadLoop() {
  for (;;) {
    engine_.PausePoint();
    double optsMin = 0;
    const int file = ChooseInputFile(optsMin);
    if (file < 0) break;
    if (optsMin >= static_cast<double>(options_.recordingTimeUs) / 1000000.0) break;
    if (options_.outputSizeLimitBytes != 0) {
      AVIOContext* pb = engine_.outputFiles_[0].context->pb;
      if (pb != nullptr && lavf.avio_seek(pb, 0, SEEK_CUR) > options_.outputSizeLimitBytes) break;
    }

    DemuxStage& demuxer = demuxers_[file];
    AVPacket* packet = demuxer.Process();
    if (packet == nullptr) {
      if (options_.shortest) break;
    } else {
      if (packet->stream_index < demuxer.StreamCount()) {
        TInputStream& ist = *inputStreams_[demuxer.FirstStream() + packet->stream_index];
        if (!ist.discard) {
          demuxer.CorrectTimestamps(ist, packet);
          if (!OutputPacket(ist, packet) && options_.verbosity >= 0 && engine_.onLog) {
            engine_.Log(1, Format("Error while decoding stream #%d.%d", ist.fileIndex, ist.index));
          }
        }
      }
      const int64_t now = lavu.av_gettime();
      if (now - lastReportUs_ > engine_.progressIntervalUs) {
        lastReportUs_ = now;
        ProgressReport(false);
      }
    }
    if (engine_.stopRequested_) break;
  }
}

int64_t TranscodeRun::DiscontinuityThresholdUs() const {
  return RoundEven(options_.dtsDeltaThreshold * 1000000.0);
}

bool TranscodeRun::OutputPacket(TInputStream& ist, const AVPacket* packet) {
  if (ist.nextPtsUs == AV_NOPTS_VALUE) ist.nextPtsUs = ist.ptsUs;
  const AVRational timeBase = ist.stream->time_base;
  if (packet != nullptr && packet->dts != AV_NOPTS_VALUE) {
    ist.ptsUs = ist.nextPtsUs = lavu.av_rescale_q(packet->dts, timeBase, AV_TIME_BASE_Q);
  }
  const AVCodecParameters* parameters = ist.stream->codecpar;

  if (!ist.decodingNeeded) {
    if (packet == nullptr) return true;
    ist.ptsUs = ist.nextPtsUs;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->sample_rate > 0) {
      ist.nextPtsUs = SaturatingAdd(
          ist.nextPtsUs, int64_t{1000000} * parameters->frame_size / parameters->sample_rate);
    } else if (parameters->codec_type == AVMEDIA_TYPE_VIDEO &&
               SaneFrameRate(ist.stream->r_frame_rate)) {
      ist.nextPtsUs = SaturatingAdd(
          ist.nextPtsUs, lavu.av_rescale_q(1, av_inv_q(ist.stream->r_frame_rate), AV_TIME_BASE_Q));
    }
    DispatchDecoded(ist, packet, nullptr, nullptr, 0, nullptr);
    return true;
  }

  AVCodecContext* dec = ist.decode.Context();
  if (dec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
    if (packet == nullptr) return true;
    AVSubtitle subtitle{};
    int got = 0;
    if (lavc.avcodec_decode_subtitle2(dec, &subtitle, &got, const_cast<AVPacket*>(packet)) < 0)
      return false;
    if (got) {
      ist.ptsUs = ist.nextPtsUs;
      DispatchDecoded(ist, packet, nullptr, nullptr, 0, &subtitle);
      lavc.avsubtitle_free(&subtitle);
    }
    return true;
  }

  struct Sink {
    TranscodeRun& run;
    TInputStream& ist;
    const AVPacket* packet;
    void Stamp(const AVFrame* frame) { run.StampDecoded(ist, packet, frame); }
    void Sound(const AVFrame* frame, uint8_t* samples, int bytes) {
      run.DecodedSound(ist, packet, frame, samples, bytes);
    }
    void Picture(AVFrame* frame) { run.DecodedPicture(ist, packet, frame); }
  };
  if (!ist.decode.Process(packet, Sink{*this, ist, packet})) return false;
  if (packet == nullptr) FlushEncoders(ist);
  return true;
}

void TranscodeRun::StampDecoded(TInputStream& ist, const AVPacket* packet, const AVFrame* frame) {
  ist.ptsUs = ist.nextPtsUs;
  // A frame-threaded decoder hands a picture back some packets after the one that
  // made it; that packet's stamp, which the picture carries, is what one thread sees.
  // The prediction for the next packet stays with the packets read; while draining,
  // it follows the pictures.
  if (ist.decode.FrameThreaded() && frame->pkt_dts != AV_NOPTS_VALUE) {
    ist.ptsUs = lavu.av_rescale_q(frame->pkt_dts, ist.stream->time_base, AV_TIME_BASE_Q);
    if (packet == nullptr) ist.nextPtsUs = ist.ptsUs;
  }
}

void TranscodeRun::DecodedSound(TInputStream& ist, const AVPacket* packet, const AVFrame* frame,
                                uint8_t* samples, int bytes) {
  const int channels = frame->ch_layout.nb_channels;
  ist.channels = channels;
  ist.sampleRate = frame->sample_rate;
  ist.nextPtsUs = SaturatingAdd(ist.nextPtsUs, static_cast<int64_t>(bytes) * 500000 /
                                                   (int64_t{frame->sample_rate} * channels));
  if (options_.audioVolume != 256) {
    auto* s = reinterpret_cast<int16_t*>(samples);
    const int64_t volume = options_.audioVolume;
    for (int i = 0; i < bytes / 2; ++i) {
      const int64_t v = (s[i] * volume + 128) >> 8;
      s[i] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
    }
  }
  DispatchDecoded(ist, packet, nullptr, samples, bytes, nullptr);
}

void TranscodeRun::DecodedPicture(TInputStream& ist, const AVPacket* packet, AVFrame* frame) {
  const AVCodecContext* dec = ist.decode.Context();
  ist.quality = static_cast<float>(frame->quality);
  const AVRational rate = dec->framerate.num > 0 ? dec->framerate : ist.stream->r_frame_rate;
  if (SaneFrameRate(rate)) {
    // Half frames, as a repeated field lengthens a picture by one.
    ist.nextPtsUs =
        SaturatingAdd(ist.nextPtsUs,
                      lavu.av_rescale(int64_t{1000000} * (2 + std::clamp(frame->repeat_pict, 0, 4)),
                                      rate.den, int64_t{2} * rate.num));
  }
  DispatchDecoded(ist, packet, frame, nullptr, 0, nullptr);
}

void TranscodeRun::PaceToStreamTime(TInputStream& ist) {
  const int64_t now = lavu.av_gettime();
  if (ist.paceClockUs == AV_NOPTS_VALUE) {
    ist.paceClockUs = now;
    ist.paceStreamUs = ist.ptsUs;
    return;
  }
  // Ahead of the clock: wait, in slices, so that a stop request is still heard.
  const int64_t aheadUs = SaturatingSub(SaturatingSub(ist.ptsUs, ist.paceStreamUs),
                                        SaturatingSub(now, ist.paceClockUs));
  if (aheadUs <= kRateEmulationSlackUs) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(aheadUs);
  while (!engine_.stopRequested_ && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - std::chrono::steady_clock::now(), kRateEmulationSlice));
  }
}

void TranscodeRun::DispatchDecoded(TInputStream& ist, const AVPacket* packet, AVFrame* picture,
                                   const uint8_t* samples, int sampleBytes, AVSubtitle* subtitle) {
  if (picture != nullptr) {
    // Pictures that a decoder still held when a limit ended the reading meet no hook.
    if (!PictureWanted(ist)) return;
    picture = hooks_.Process(picture, ist.ptsUs);
  }
  if (ist.rateEmulation) PaceToStreamTime(ist);
  if (options_.startTimeUs != 0 && ist.ptsUs < options_.startTimeUs) return;

  for (auto& ostPtr : outputStreams_) {
    TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist) continue;
    if (!ost.encodingNeeded) {
      if (packet != nullptr) CopyPacket(ost, ist, *packet);
      continue;
    }
    switch (ost.Encoder()->codec_type) {
      case AVMEDIA_TYPE_AUDIO:
        if (samples != nullptr) AudioOutput(ost, ist, samples, sampleBytes);
        break;
      case AVMEDIA_TYPE_VIDEO:
        if (picture != nullptr) {
          const int size = VideoOutput(ost, ist, picture);
          if (!options_.vstatsFileName.empty() && size != 0) VideoStatistics(ost, size);
        }
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (subtitle != nullptr)
          SubtitleOutput(ost, ist, subtitle, packet != nullptr ? packet->pts : AV_NOPTS_VALUE);
        break;
      default:
        throw FFMpegException("invalid codec_type");
    }
  }
}

bool TranscodeRun::PictureWanted(const TInputStream& ist) const {
  for (const auto& ostPtr : outputStreams_) {
    const TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist) continue;
    if (!ost.encodingNeeded) return true;
    if (ost.frameNumber < options_.videoFrameLimit && !RecordingTimeReached(ost)) return true;
  }
  return false;
}

void TranscodeRun::CopyPacket(TOutputStream& ost, TInputStream& ist, const AVPacket& packet) {
  // A copy starts at a key frame.
  if (ost.frameNumber == 0 && !(packet.flags & AV_PKT_FLAG_KEY)) return;
  const AVMediaType type = ist.stream->codecpar->codec_type;
  if (type == AVMEDIA_TYPE_AUDIO) audioBytes_ += packet.size;
  if (type == AVMEDIA_TYPE_VIDEO) {
    videoBytes_ += packet.size;
    ++ost.syncOpts;
  }
  AVPacket* out = outPacket_.get();
  if (lavc.av_packet_ref(out, &packet) < 0) throw FFMpegException("av_malloc fail");
  const AVRational from = ist.stream->time_base, to = ost.stream->time_base;
  out->stream_index = ost.index;
  out->pts =
      packet.pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : lavu.av_rescale_q(packet.pts, from, to);
  out->dts = packet.dts == AV_NOPTS_VALUE ? lavu.av_rescale_q(ist.ptsUs, AV_TIME_BASE_Q, to)
                                          : lavu.av_rescale_q(packet.dts, from, to);
  out->duration = lavu.av_rescale_q(packet.duration, from, to);
  WritePacket(ost, out);
  ++ost.frameNumber;
}

void TranscodeRun::FlushEncoders(TInputStream& ist) {
  for (auto& ostPtr : outputStreams_) {
    TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist || !ost.encodingNeeded) continue;
    AVCodecContext* enc = ost.Encoder();
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
      const bool shortLastFrame =
          ost.encoder.Adapter() ||
          (enc->codec != nullptr && (enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME));
      if (shortLastFrame && enc->frame_size > 1) {
        ost.audio.Flush([this, &ost](const uint8_t* frame, int count, int64_t pts) {
          EncodeAudioFrame(ost, frame, count, pts);
        });
      }
      Encode(ost, nullptr);
    } else if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      Encode(ost, nullptr);
    }
  }
}

void TranscodeRun::CloseDown() {
  for (auto& ist : inputStreams_) {
    if (ist->decodingNeeded) OutputPacket(*ist, nullptr);
  }
  if (encodeThread_) {
    encodeThread_->Finish();
    encodeThread_.reset();
  }
  for (MuxStage& muxer : muxers_) muxer.Flush();
  for (const OutputFile& output : engine_.outputFiles_) {
    if (output.packetsWritten == 0 && !engine_.stopRequested_) {
      throw FFMpegException(
          Format("The input gave no frame and no sample for '%s'", output.name.c_str()));
    }
  }
  ProgressReport(true);
  for (auto& ost : outputStreams_) {
    if (!ost->encodingNeeded) continue;
    const bool adapter = ost->encoder.Adapter();
    ost->encoder.Close();
    if (adapter) continue;
    AVCodecContext* enc = ost->Encoder();
    lavu.av_freep(&enc->stats_in);
    std::lock_guard lock(CodecLock());
    lavc.avcodec_close(enc);
    engine_.openEncoders_.remove(enc);
  }
  CloseDecoders();
  for (DemuxStage& demuxer : demuxers_) demuxer.Close();
  for (MuxStage& muxer : muxers_) muxer.Close();
  engine_.LoopEnded();
}
