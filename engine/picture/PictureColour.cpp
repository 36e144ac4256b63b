#include "engine/picture/PictureColour.h"

#include "media/UtilLibrary.h"

namespace {

bool RgbFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(format);
  return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

}  // namespace

bool FullRangeFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return false;
  }
}

PictureColour PictureColour::Of(const AVCodecParameters& stream) {
  const auto format = static_cast<AVPixelFormat>(stream.format);
  PictureColour colour;
  colour.space = stream.color_space;
  colour.primaries = stream.color_primaries;
  colour.transfer = stream.color_trc;
  colour.range = stream.color_range;
  colour.fullRangeFormat = FullRangeFormat(format);
  colour.rgb = RgbFormat(format);
  return colour;
}

void TagEncoderColour(AVCodecContext& encoder, const PictureColour& source, bool toneMapped) {
  if (RgbFormat(encoder.pix_fmt)) return;  // RGB encoders keep their samples' own meaning
  if (toneMapped) {
    encoder.color_primaries = AVCOL_PRI_BT709;
    encoder.color_trc = AVCOL_TRC_BT709;
    encoder.colorspace = AVCOL_SPC_BT709;
  } else {
    encoder.color_primaries = source.primaries;
    encoder.color_trc = source.transfer;
    // The scaler turns RGB into YUV with the BT.601 matrix.
    encoder.colorspace = source.rgb ? AVCOL_SPC_SMPTE170M : source.space;
  }
  // The scaler makes limited-range samples of a "J" format, RGB or tone-mapped light for
  // every format but a "J" one; samples only tagged full range pass through as they are.
  const bool converted = source.fullRangeFormat || source.rgb || toneMapped;
  if (FullRangeFormat(encoder.pix_fmt) || (!converted && source.range == AVCOL_RANGE_JPEG)) {
    encoder.color_range = AVCOL_RANGE_JPEG;
  } else if (converted || source.range == AVCOL_RANGE_MPEG) {
    encoder.color_range = AVCOL_RANGE_MPEG;
  }
}
