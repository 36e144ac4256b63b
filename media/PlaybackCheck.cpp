/*
 * CheckPlayback opens the file through LocalInput and reads its stream info. It then opens a
 * decoder for each sound and picture stream and reads every packet into its stream's decoder,
 * draining decoded frames into a Span of time stamps. After end of file, each decoder is flushed
 * with a null packet and drained once more. The first failure at any stage sets `problem` and
 * returns with `played` still false. StatedSeconds skips decoding: it takes the container's
 * duration, or else a Span over packet stamps.
 */
#include "media/PlaybackCheck.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "media/LocalInput.h"
#include "media/MediaPtr.h"
#include "media/OpenErrorText.h"

namespace {

// The span of the time stamps seen, in seconds.
struct Span {
  // Starting at +infinity and -infinity lets the first Add set both ends, and Seconds gives 0 when
  // nothing was added.
  double first = std::numeric_limits<double>::infinity();
  double last = -std::numeric_limits<double>::infinity();
  void Add(double start, double end) {
    first = std::min(first, start);
    last = std::max(last, end);
  }
  // For example, frames covering 1.0–1.04 s and 10.0–10.04 s give first 1.0 and last 10.04, so
  // 9.04 seconds.
  double Seconds() const { return last > first ? last - first : 0; }
};

// Only these two types get decoders or count toward spans; subtitle and data streams are skipped.
bool IsPlayed(AVMediaType type) { return type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO; }

// A decoder for each sound and picture stream; null for the others.
struct Decoders {
  std::vector<CodecContextPtr> byStream;
  std::string problem;
};

Decoders OpenDecoders(AVFormatContext* context) {
  Decoders decoders;
  // The vector is sized to nb_streams so a packet's stream_index indexes it directly; streams that
  // are not played keep a null entry.
  decoders.byStream.resize(context->nb_streams);
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVCodecParameters* parameters = context->streams[i]->codecpar;
    if (!IsPlayed(parameters->codec_type)) continue;
    const AVCodec* codec = lavc.avcodec_find_decoder(parameters->codec_id);
    // A missing decoder and a failed allocation both fall through to the same "has no decoder"
    // problem.
    CodecContextPtr decoder(codec == nullptr ? nullptr : lavc.avcodec_alloc_context3(codec));
    if (decoder == nullptr || lavc.avcodec_parameters_to_context(decoder.get(), parameters) < 0) {
      decoders.problem = "stream " + std::to_string(i) + " has no decoder";
      // This stops at the first stream that fails; the remaining streams get no decoder.
      return decoders;
    }
    decoder->thread_count = 0;  // as many as suit the machine
    // This tells the decoder which time base the packet stamps use, so the frame stamps Drain
    // reads come out in that base.
    decoder->pkt_timebase = context->streams[i]->time_base;
    if (const int error = lavc.avcodec_open2(decoder.get(), codec, nullptr); error < 0) {
      decoders.problem = "stream " + std::to_string(i) + ": " + MediaErrorText(error);
      return decoders;
    }
    decoders.byStream[i] = std::move(decoder);
  }
  return decoders;
}

// Takes every frame the decoder has ready into `span`; the decoder's error, or 0.
int Drain(AVCodecContext* decoder, AVFrame* frame, AVRational timeBase, Span& span) {
  for (;;) {
    const int result = lavc.avcodec_receive_frame(decoder, frame);
    // EAGAIN (the decoder needs more input) and EOF (it is fully flushed) both end the drain
    // without error.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
    if (result < 0) return result;
    const int64_t stamp = frame->best_effort_timestamp;
    if (stamp != AV_NOPTS_VALUE) {
      // When the frame states no duration, audio derives one from its sample count. For example,
      // 1024 samples at 48000 Hz in a 1/1000 time base rescale to 21.
      int64_t length = frame->pkt_duration;
      if (length <= 0 && decoder->codec_type == AVMEDIA_TYPE_AUDIO && frame->sample_rate > 0)
        length = lavu.av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, timeBase);
      const double start = static_cast<double>(stamp) * av_q2d(timeBase);
      // A negative length is clamped to 0, so such a frame still counts its start.
      span.Add(start, start + static_cast<double>(std::max<int64_t>(length, 0)) * av_q2d(timeBase));
    }
    // Unreferencing releases the frame's buffers before the next receive reuses the same frame.
    lavu.av_frame_unref(frame);
  }
}

}  // namespace

PlaybackCheck CheckPlayback(const std::string& path) {
  PlaybackCheck check;
  LocalInput input;
  if (const int error = input.Open(path, nullptr); error < 0) {
    // The plain OpenErrorText is used here, not InputOpenErrorText, so a cut-short MP4 reports the
    // generic text for its code.
    check.problem = OpenErrorText(path, error);
    return check;
  }
  AVFormatContext* context = input.Context();
  if (const int error = lavf.avformat_find_stream_info(context, nullptr); error < 0) {
    check.problem = OpenErrorText(path, error);
    return check;
  }
  Decoders decoders = OpenDecoders(context);
  if (!decoders.problem.empty()) {
    check.problem = decoders.problem;
    return check;
  }
  // If every stream lacks a decoder, nothing would be decoded and the check would pass empty, so
  // that case fails here.
  if (std::none_of(decoders.byStream.begin(), decoders.byStream.end(),
                   [](const CodecContextPtr& d) { return d != nullptr; })) {
    check.problem = "it holds no sound or pictures";
    return check;
  }
  PacketPtr packet(lavc.av_packet_alloc());
  FramePtr frame(lavu.av_frame_alloc());
  if (!packet || !frame) {
    check.problem = MediaErrorText(AVERROR(ENOMEM));
    return check;
  }
  Span span;
  // The lambda returns a copy of `check` with the problem filled in, naming the stream whose
  // decoder failed.
  const auto fail = [&](unsigned stream, int error) {
    check.problem = "stream " + std::to_string(stream) + ": " + MediaErrorText(error);
    return check;
  };
  for (;;) {
    const int read = lavf.av_read_frame(context, packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) {
      check.problem = MediaErrorText(read);
      return check;
    }
    // Packets of streams without a decoder, or with an index past the vector, are only
    // unreferenced.
    const auto index = static_cast<unsigned>(packet->stream_index);
    AVCodecContext* decoder =
        index < decoders.byStream.size() ? decoders.byStream[index].get() : nullptr;
    int error = 0;
    if (decoder != nullptr) {
      error = lavc.avcodec_send_packet(decoder, packet.get());
      if (error >= 0) error = Drain(decoder, frame.get(), context->streams[index]->time_base, span);
    }
    // The packet is unreferenced before any early return, so each read starts from an empty
    // packet.
    lavc.av_packet_unref(packet.get());
    if (error < 0) return fail(index, error);
  }
  // Sending a null packet puts the decoder into draining mode, and Drain then collects its
  // buffered frames until EOF.
  for (unsigned i = 0; i < decoders.byStream.size(); ++i) {
    AVCodecContext* decoder = decoders.byStream[i].get();
    if (decoder == nullptr) continue;
    int error = lavc.avcodec_send_packet(decoder, nullptr);
    if (error >= 0) error = Drain(decoder, frame.get(), context->streams[i]->time_base, span);
    if (error < 0) return fail(i, error);
  }
  check.played = true;
  // This is the earliest start to the latest end across all streams together, or 0 when no frame
  // carried a stamp.
  check.seconds = span.Seconds();
  return check;
}

std::optional<double> StatedSeconds(const std::string& path) {
  LocalInput input;
  if (input.Open(path, nullptr) < 0) return std::nullopt;
  AVFormatContext* context = input.Context();
  if (lavf.avformat_find_stream_info(context, nullptr) < 0) return std::nullopt;
  // The container duration is in AV_TIME_BASE (microsecond) units, so 90500000 becomes 90.5
  // seconds.
  if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
    return static_cast<double>(context->duration) / AV_TIME_BASE;
  PacketPtr packet(lavc.av_packet_alloc());
  if (!packet) return std::nullopt;
  Span span;
  while (lavf.av_read_frame(context, packet.get()) >= 0) {
    const AVStream* stream = context->streams[packet->stream_index];
    // The presentation stamp is preferred, with the decode stamp used when it is absent.
    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp != AV_NOPTS_VALUE && IsPlayed(stream->codecpar->codec_type)) {
      const double start = static_cast<double>(stamp) * av_q2d(stream->time_base);
      // The packet duration is in the stream's time base; a duration of 0 counts only the packet's
      // start.
      span.Add(start, start + static_cast<double>(packet->duration) * av_q2d(stream->time_base));
    }
    lavc.av_packet_unref(packet.get());
  }
  if (span.Seconds() <= 0) return std::nullopt;
  return span.Seconds();
}
