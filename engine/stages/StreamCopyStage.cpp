/*
 * Copies one source stream into an output stream without decoding. Init takes over the codec
 * parameters, tag, time base, frame rate, aspect ratio and display matrix, and allocates the one
 * packet that Process reuses. Process passes each packet on by reference, with its stamps moved
 * from the source's time base to the output's. Init must run before Process, because Process reads
 * both streams' time bases and writes into that packet. Packets before the first key frame give
 * null; from that key frame on, every packet passes.
 */
#include "engine/stages/StreamCopyStage.h"

#include <cstring>

#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/files/StreamChecks.h"
#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// A time base finer than this is a container's clock, not the stream's own.
constexpr double kMinStreamTimeBaseS = 0.001;

}  // namespace

void StreamCopyStage::Init(const AVStream* source, AVStream* output, const AVOutputFormat* format,
                           uint32_t wantedTag, int fileIndex, int index) {
  source_ = source;
  output_ = output;
  const AVCodecParameters* in = source->codecpar;
  AVCodecParameters* out = output->codecpar;
  if (lavc.avcodec_parameters_copy(out, in) < 0) {
    throw FFMpegException(
        Format("Could not copy the codec parameters of input stream #%d.%d", fileIndex, index));
  }
  // The source's tag travels when the output format knows no better one.
  const bool keepTag =
      wantedTag == 0 &&
      (format->codec_tag == nullptr ||
       lavf.av_codec_get_id(format->codec_tag, in->codec_tag) != AV_CODEC_ID_NONE ||
       lavf.av_codec_get_tag(format->codec_tag, in->codec_id) == 0);
  // A wanted tag always wins. Without one, the source tag is kept when the format has no tag
  // table, when the table maps that tag to some codec, or when the table has no tag for the codec;
  // otherwise 0 leaves the tag unset.
  out->codec_tag = wantedTag != 0 ? wantedTag : keepTag ? in->codec_tag : 0;
  if (in->codec_type == AVMEDIA_TYPE_AUDIO) {
    // Only two cases are changed: an MP3 stream whose block_align is 1, and every AC-3 stream, go
    // out with a block_align of 0.
    if ((in->codec_id == AV_CODEC_ID_MP3 && out->block_align == 1) ||
        in->codec_id == AV_CODEC_ID_AC3) {
      out->block_align = 0;
    }
  }
  // The codec's own clock (a frame, a sample) serves muxers that count in it.
  output->time_base = source->time_base;
  const AVRational codecTimeBase =
      in->codec_type == AVMEDIA_TYPE_VIDEO
          ? (SourceLikeFrameRate(source->avg_frame_rate) ? av_inv_q(source->avg_frame_rate)
             : SourceLikeFrameRate(source->r_frame_rate) ? av_inv_q(source->r_frame_rate)
                                                         : AVRational{0, 1})
      : in->codec_type == AVMEDIA_TYPE_AUDIO && in->sample_rate > 0 ? AVRational{1, in->sample_rate}
                                                                    : AVRational{0, 1};
  // Example: a source with time base 1/90000 (under 0.001 s) and an avg_frame_rate of 25/1 gets an
  // output time base of 1/25 (0.04 s). A source at exactly 1/1000 is not finer than the limit, so
  // it keeps its own time base.
  if (av_q2d(source->time_base) < kMinStreamTimeBaseS &&
      av_q2d(codecTimeBase) > av_q2d(source->time_base)) {
    output->time_base = codecTimeBase;
  }
  output->avg_frame_rate = source->avg_frame_rate;
  output->sample_aspect_ratio = source->sample_aspect_ratio;
  // Copied pictures stay as stored: they are shown upright only as the source says.
  size_t size = 0;
  if (const uint8_t* matrix =
          lavf.av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
    // The matrix is copied into an av_malloc buffer because av_stream_add_side_data takes
    // ownership only on success; on failure the copy is freed here.
    auto* copy = static_cast<uint8_t*>(lavu.av_malloc(size));
    if (copy == nullptr) throw FFMpegException("av_malloc fail");
    std::memcpy(copy, matrix, size);
    if (lavf.av_stream_add_side_data(output, AV_PKT_DATA_DISPLAYMATRIX, copy, size) < 0) {
      lavu.av_free(copy);
      throw FFMpegException("av_malloc fail");
    }
  }
  packet_.reset(lavc.av_packet_alloc());
  if (!packet_) throw FFMpegException("av_mallocz fail");
}

AVPacket* StreamCopyStage::Process(const AVPacket& packet, int64_t positionUs) {
  // A copy starts at a key frame.
  if (!started_ && !(packet.flags & AV_PKT_FLAG_KEY)) return nullptr;
  started_ = true;
  AVPacket* out = packet_.get();
  // Drops the previous packet's reference, so the pointer returned by the last call no longer
  // holds data.
  lavc.av_packet_unref(out);
  if (lavc.av_packet_ref(out, &packet) < 0) throw FFMpegException("av_malloc fail");
  const AVRational from = source_->time_base, to = output_->time_base;
  out->pts =
      packet.pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : lavu.av_rescale_q(packet.pts, from, to);
  // A missing decoding stamp is rebuilt from the position in microseconds, e.g. positionUs 2000000
  // into 1/25 gives 50. A missing pts stays missing.
  out->dts = packet.dts == AV_NOPTS_VALUE ? lavu.av_rescale_q(positionUs, AV_TIME_BASE_Q, to)
                                          : lavu.av_rescale_q(packet.dts, from, to);
  out->duration = lavu.av_rescale_q(packet.duration, from, to);
  return out;
}
