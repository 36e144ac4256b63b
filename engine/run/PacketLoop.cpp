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

#include "base/Text.h"
#include "engine/base/TimeArithmetic.h"
#include "engine/files/StreamChecks.h"
#include "engine/run/TranscodeRun.h"

namespace {

// PaceToStreamTime waits only when a stream is more than 50 ms ahead of the wall clock, so small
// leads cost no sleep.
constexpr int64_t kRateEmulationSlackUs = 50000;
// A single sleep never exceeds this, so a stop request is heard within about 100 ms.
constexpr auto kRateEmulationSlice = std::chrono::milliseconds(100);

// Maps an output stream's media type to its frame limit; any type other than video, audio or data
// takes the subtitle limit.
int MaxFramesOf(const EngineOptions& o, AVMediaType type) {
  switch (type) {
    case AVMEDIA_TYPE_VIDEO:
      return o.video.frameLimit;
    case AVMEDIA_TYPE_AUDIO:
      return o.audio.frameLimit;
    case AVMEDIA_TYPE_DATA:
      return o.dataFrameLimit;
    default:
      return o.subtitle.frameLimit;
  }
}

}  // namespace

// With inputSync the file whose stream has the lowest input time is chosen; otherwise it is the
// file feeding the output stream furthest behind in output seconds. For example, with outputs at
// 3.2 s and 2.9 s, the file behind the 2.9 s stream is read next. Returns -1 once every file has
// ended, and also as soon as any output stream reaches its frame limit.
int TranscodeRun::ChooseInputFile(double& optsMin) {
  // 1e100 stands for no stream yet; when no file is left, optsMin keeps it, but the -1 return ends
  // the loop first.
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
    // A single stream at its limit stops all reading, even when the others are below theirs;
    // streams of ended files are checked too.
    if (ost.frameNumber >= MaxFramesOf(options_, enc->codec_type)) return -1;
  }
  return chosen;
}

// Each pass picks a file, tests the stop conditions, reads one packet and hands it to its stream;
// the pause point comes first so a paused task holds before any read.
void TranscodeRun::ReadLoop() {
  for (;;) {
    context_.pausePoint();
    double optsMin = 0;
    const int file = ChooseInputFile(optsMin);
    if (file < 0) break;
    // Comparing against the least advanced output lets every stream reach the recording time
    // before reading stops; recordingTimeUs 10000000 means 10.0 s.
    if (optsMin >= static_cast<double>(options_.recordingTimeUs) / 1000000.0) break;
    if (options_.outputSizeLimitBytes != 0) {
      // Only the first output file's current write position is measured against the size limit.
      AVIOContext* pb = context_.outputs[0].context->pb;
      if (pb != nullptr && lavf.avio_seek(pb, 0, SEEK_CUR) > options_.outputSizeLimitBytes) break;
    }

    DemuxStage& demuxer = demuxers_[file];
    AVPacket* packet = demuxer.Process();
    // No packet: with shortest the run ends here, otherwise the next pass chooses again.
    if (packet == nullptr) {
      if (options_.shortest) break;
    } else {
      // Packets whose index lies beyond the streams the demuxer knows are skipped.
      if (packet->stream_index < demuxer.StreamCount()) {
        TInputStream& ist = *inputStreams_[demuxer.FirstStream() + packet->stream_index];
        if (!ist.discard) {
          demuxer.CorrectTimestamps(packet, ist.nextPtsUs, ist.ptsUs, ist.shiftUs);
          // A decoding failure is logged and the loop goes on.
          if (!OutputPacket(ist, packet) && options_.verbosity >= 0 && LogOn()) {
            Log(1, Format("Error while decoding stream #%d.%d", ist.fileIndex, ist.index));
          }
        }
      }
      // Progress is reported at most once per progressIntervalUs, and only after a packet was
      // read.
      const int64_t now = lavu.av_gettime();
      if (now - lastReportUs_ > context_.progressIntervalUs) {
        lastReportUs_ = now;
        ProgressReport(false);
      }
    }
    if (context_.stopRequested) break;
  }
}

// The threshold option is in seconds, so 10 gives 10000000 µs.
int64_t TranscodeRun::DiscontinuityThresholdUs() const {
  return RoundEven(options_.dtsDeltaThreshold * 1000000.0);
}

// Three paths: a stream that is not decoded predicts its next time by one frame and dispatches the
// packet for copying; subtitles decode directly; everything else goes through the decode stage,
// whose callbacks land in StampDecoded, DecodedSound and DecodedPicture. A null packet drains.
bool TranscodeRun::OutputPacket(TInputStream& ist, const AVPacket* packet) {
  // On the first packet the prediction starts from the current time.
  if (ist.nextPtsUs == AV_NOPTS_VALUE) ist.nextPtsUs = ist.ptsUs;
  const AVRational timeBase = ist.stream->time_base;
  if (packet != nullptr && packet->dts != AV_NOPTS_VALUE) {
    // Each packet with a dts resets both times, so prediction errors do not pile up; dts 90000 in
    // 1/90000 gives 1000000 µs.
    ist.ptsUs = ist.nextPtsUs = lavu.av_rescale_q(packet->dts, timeBase, AV_TIME_BASE_Q);
  }
  const AVCodecParameters* parameters = ist.stream->codecpar;

  if (!ist.decodingNeeded) {
    if (packet == nullptr) return true;
    ist.ptsUs = ist.nextPtsUs;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && parameters->sample_rate > 0) {
      // One frame of samples ahead: 1024 samples at 48000 Hz adds 21333 µs (integer division); a
      // frame_size of 0 adds nothing.
      ist.nextPtsUs = SaturatingAdd(
          ist.nextPtsUs, int64_t{1000000} * parameters->frame_size / parameters->sample_rate);
    } else if (const AVRational rate = StreamFrameRate(*ist.stream);
               parameters->codec_type == AVMEDIA_TYPE_VIDEO && SaneFrameRate(rate)) {
      // One frame ahead, e.g. 25 fps adds 40000 µs.
      ist.nextPtsUs =
          SaturatingAdd(ist.nextPtsUs, lavu.av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q));
    }
    DispatchDecoded(ist, packet, nullptr, nullptr, 0, nullptr);
    return true;
  }

  AVCodecContext* dec = ist.decode.Context();
  if (dec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
    // Subtitle decoders are not drained.
    if (packet == nullptr) return true;
    AVSubtitle subtitle{};
    int got = 0;
    if (lavc.avcodec_decode_subtitle2(dec, &subtitle, &got, const_cast<AVPacket*>(packet)) < 0)
      return false;
    if (got) {
      ist.ptsUs = ist.nextPtsUs;
      // Freed on every path: the dispatch may throw.
      std::unique_ptr<AVSubtitle, void (*)(AVSubtitle*)> owner(&subtitle, lavc.avsubtitle_free);
      DispatchDecoded(ist, packet, nullptr, nullptr, 0, &subtitle);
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
  // On a decoding failure the encoders of this stream are not flushed.
  if (!ist.decode.Process(packet, Sink{*this, ist, packet})) return false;
  // Once the decoder is drained, the encoders fed by this stream drain too, so the packets they
  // held are written.
  if (packet == nullptr) FlushEncoders(ist);
  return true;
}

void TranscodeRun::StampDecoded(TInputStream& ist, const AVPacket* packet, const AVFrame* frame) {
  // By default the frame takes the predicted time.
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
  // Moves the prediction by the duration of bytes, counting two bytes per sample: 4096 bytes of
  // stereo at 44100 Hz gives 4096*500000/88200 = 23219 µs.
  ist.nextPtsUs = SaturatingAdd(ist.nextPtsUs, static_cast<int64_t>(bytes) * 500000 /
                                                   (int64_t{frame->sample_rate} * channels));
  DispatchDecoded(ist, packet, nullptr, samples, bytes, nullptr);
}

void TranscodeRun::DecodedPicture(TInputStream& ist, const AVPacket* packet, AVFrame* frame) {
  const AVCodecContext* dec = ist.decode.Context();
  // Kept for VideoOutput when sameQuality is set.
  ist.quality = static_cast<float>(frame->quality);
  // The decoder's rate, where its headers name one a source can have.
  const AVRational rate =
      SourceLikeFrameRate(dec->framerate) ? dec->framerate : StreamFrameRate(*ist.stream);
  if (SaneFrameRate(rate)) {
    // Half frames, as a repeated field lengthens a picture by one.
    ist.nextPtsUs =
        SaturatingAdd(ist.nextPtsUs,
                      lavu.av_rescale(int64_t{1000000} * (2 + std::clamp(frame->repeat_pict, 0, 4)),
                                      rate.den, int64_t{2} * rate.num));
  }
  DispatchDecoded(ist, packet, frame, nullptr, 0, nullptr);
}

// The first call only anchors the clock and the stream time; later calls compare the stream time
// passed since the anchor with the wall time passed.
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
  while (!context_.stopRequested && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - std::chrono::steady_clock::now(), kRateEmulationSlice));
  }
}

// Hands one decoded unit to every output stream whose source is ist, matched by pointer: copies
// get the packet, encoders get the samples, picture or subtitle that fits their type.
void TranscodeRun::DispatchDecoded(TInputStream& ist, const AVPacket* packet, AVFrame* picture,
                                   const uint8_t* samples, int sampleBytes,
                                   const AVSubtitle* subtitle) {
  if (picture != nullptr) {
    // Pictures that a decoder still held when a limit ended the reading meet no hook.
    if (!PictureWanted(ist)) return;
    // The hooks may hand back a different frame, which is what the outputs get.
    picture = hooks_.Process(picture, ist.ptsUs);
  }
  if (ist.rateEmulation) PaceToStreamTime(ist);
  // Units before the start time still advance the stream's times and pacing, but reach no output.
  if (options_.startTimeUs != 0 && ist.ptsUs < options_.startTimeUs) return;

  for (auto& ostPtr : outputStreams_) {
    TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist) continue;
    if (!ost.encodingNeeded) {
      // A draining call has no packet, so copies get nothing then.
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
          // Size is 0 when the encoding thread took the frame, so statistics are written only for
          // synchronous encodes.
          if (!options_.vstatsFileName.empty() && size != 0) VideoStatistics(ost, size);
        }
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (subtitle != nullptr)
          SubtitleOutput(ost, ist, *subtitle, packet != nullptr ? packet->pts : AV_NOPTS_VALUE);
        break;
      default:
        throw FFMpegException("invalid codec_type");
    }
  }
}

// True when any output of ist is a copy, or is an encoder still under its frame limit and
// recording time.
bool TranscodeRun::PictureWanted(const TInputStream& ist) const {
  for (const auto& ostPtr : outputStreams_) {
    const TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist) continue;
    if (!ost.encodingNeeded) return true;
    if (ost.frameNumber < options_.video.frameLimit && !RecordingTimeReached(ost)) return true;
  }
  return false;
}

// The copy stage may hold back a packet and return null; only packets written count toward the
// byte totals and the frame number, with bytes taken from the input packet.
void TranscodeRun::CopyPacket(TOutputStream& ost, TInputStream& ist, const AVPacket& packet) {
  AVPacket* out = ost.copy.Process(packet, ist.ptsUs);
  if (out == nullptr) return;
  const AVMediaType type = ist.stream->codecpar->codec_type;
  if (type == AVMEDIA_TYPE_AUDIO) audioBytes_ += packet.size;
  if (type == AVMEDIA_TYPE_VIDEO) videoBytes_ += packet.size;
  WritePacket(ost, out);
  ++ost.frameNumber;
}

void TranscodeRun::FlushEncoders(TInputStream& ist) {
  for (auto& ostPtr : outputStreams_) {
    TOutputStream& ost = *ostPtr;
    if (inputStreams_[ost.sourceIndex].get() != &ist || !ost.encodingNeeded) continue;
    const AVCodecContext* enc = ost.Encoder();
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
      // Where the encoder takes a short last frame and has a fixed frame size above 1, leftover
      // samples go out as one final frame before the drain.
      if (ost.encoder.TakesShortLastFrame() && enc->frame_size > 1)
        ost.audio.Flush([this, &ost](AVFrame* frame) { Encode(ost, frame); });
      Encode(ost, nullptr);
    } else if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      Encode(ost, nullptr);
    }
  }
}

// Order matters: draining the decoders also drains the encoders, the encoding thread must finish
// before the muxers flush so that every packet reaches them, and the codecs and files close only
// after the report.
void TranscodeRun::CloseDown() {
  for (auto& ist : inputStreams_) {
    if (ist->decodingNeeded) OutputPacket(*ist, nullptr);
  }
  if (encodeThread_) {
    encodeThread_->Finish();
    // Reset before the muxers flush, so no other thread writes to them while they do.
    encodeThread_.reset();
  }
  for (MuxStage& muxer : muxers_) muxer.Flush();
  for (const OutputFile& output : context_.outputs) {
    // An output file with no packet fails the run, unless it was stopped.
    if (output.packetsWritten == 0 && !context_.stopRequested) {
      throw FFMpegException(
          Format("The input gave no frame and no sample for '%s'", output.name.c_str()));
    }
  }
  ProgressReport(true);
  // The length each file holds, which the name of a stopped run's file tells.
  for (const auto& ost : outputStreams_) {
    OutputFile& file = context_.outputs[ost->fileIndex];
    // The maximum keeps the end of the longest stream in each file.
    file.writtenSeconds = std::max(file.writtenSeconds, SincePositionStart(*ost, ost->outputTimeS));
  }
  for (auto& ost : outputStreams_) {
    if (ost->encodingNeeded) ost->encoder.Close();
  }
  for (auto& ist : inputStreams_) ist->decode.Close();
  for (DemuxStage& demuxer : demuxers_) demuxer.Close();
  for (MuxStage& muxer : muxers_) muxer.Close();
}
