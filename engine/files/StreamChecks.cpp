/*
 * Checks input streams before anything is set up for them. StreamProblem returns the first reason
 * found, in a fixed order, and a copy stops after the time base and codec checks. The frame-rate
 * helpers turn an AVRational into a FrameRate and apply its rules.
 */
#include "engine/files/StreamChecks.h"

#include "base/FrameRates.h"
#include "media/MediaPtr.h"

bool SaneFrameRate(AVRational rate) { return FrameRate{rate.num, rate.den}.Sane(); }

bool SourceLikeFrameRate(AVRational rate) { return FrameRate{rate.num, rate.den}.SourceLike(); }

std::string StreamProblem(const AVStream& stream, bool copy) {
  const AVCodecParameters& p = *stream.codecpar;
  if (stream.time_base.num <= 0 || stream.time_base.den <= 0) return "its time base is invalid";
  if (p.codec_id == AV_CODEC_ID_NONE) return "its codec is unknown";
  // A copy never decodes, so it needs no decoder, size or format.
  if (copy) return "";
  if (lavc.avcodec_find_decoder(p.codec_id) == nullptr) {
    return std::string("no decoder for its codec ") + lavc.avcodec_get_name(p.codec_id);
  }
  switch (p.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      // av_image_check_size also rejects sizes too large for the libraries' picture buffers.
      if (p.width <= 0 || p.height <= 0 ||
          lavu.av_image_check_size(p.width, p.height, 0, nullptr) < 0)
        return "its picture size is unknown or too large";
      // The descriptor check comes first, so the format name used in the next message exists.
      if (lavu.av_pix_fmt_desc_get(static_cast<AVPixelFormat>(p.format)) == nullptr)
        return "its pixel format is unknown";
      if (!lsws.sws_isSupportedInput(static_cast<AVPixelFormat>(p.format)))
        return std::string("its pixel format ") +
               lavu.av_get_pix_fmt_name(static_cast<AVPixelFormat>(p.format)) +
               " cannot be converted";
      break;
    case AVMEDIA_TYPE_AUDIO:
      if (p.sample_rate <= 0 || p.sample_rate > kMaxSampleRateHz)
        return "its sample rate is unknown or out of range";
      if (p.ch_layout.nb_channels <= 0 || p.ch_layout.nb_channels > kMaxChannels)
        return "its channel count is unknown or out of range";
      if (lavu.av_get_sample_fmt_name(static_cast<AVSampleFormat>(p.format)) == nullptr)
        return "its sample format is unknown";
      break;
    // Other stream types need only the decoder found above.
    default:
      break;
  }
  return "";
}

AVRational StreamFrameRate(const AVStream& stream) {
  const AVRational base = stream.r_frame_rate, average = stream.avg_frame_rate;
  const std::optional<FrameRate> rate =
      SourceFrameRate({base.num, base.den}, {average.num, average.den});
  // {0, 0} stands for no usable rate, when SourceFrameRate gives none.
  return rate ? AVRational{rate->num, rate->den} : AVRational{0, 0};
}
