#include "engine/stages/VideoProcessStage.h"

#include <algorithm>

#include "engine/object/FFMpegException.h"
#include "media/ScaleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Where the encoder's format cannot be turned: every sample kept, at the source's depth.
AVPixelFormat TurnableFormat(AVPixelFormat encoderFormat) {
  if (CanTransform(encoderFormat)) return encoderFormat;
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(encoderFormat);
  const bool deep = d != nullptr && d->comp[0].depth > 8;
  const bool rgb = d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB);
  if (rgb) return deep ? AV_PIX_FMT_GBRP16 : AV_PIX_FMT_GBRP;
  return deep ? AV_PIX_FMT_YUV444P16 : AV_PIX_FMT_YUV444P;
}

}  // namespace

void VideoProcessStage::Init(const VideoGeometry& geometry, int sourceWidth, int sourceHeight,
                             AVPixelFormat sourceFormat) {
  const VideoGeometry& g = geometry_ = geometry;
  crop_ = g.cropTop + g.cropBottom + g.cropLeft + g.cropRight != 0;
  pad_ = g.padTop + g.padBottom + g.padLeft + g.padRight != 0;
  const int width = sourceWidth - g.cropLeft - g.cropRight;
  const int height = sourceHeight - g.cropTop - g.cropBottom;
  rescale_ = g.width != width + g.padLeft + g.padRight ||
             g.height != height + g.padTop + g.padBottom || g.format != sourceFormat;
  if (!g.turn.Identity()) {
    // Made for each picture (see ScaleAndTurn); the formats must be ones it can make.
    turnFormat_ = TurnableFormat(g.format);
    if (!lsws.sws_isSupportedOutput(turnFormat_))
      throw FFMpegException("Cannot get resampling context");
    return;
  }
  if (rescale_) {
    scaler_.reset(lsws.sws_getContext(width, height, sourceFormat, g.width - g.padLeft - g.padRight,
                                      g.height - g.padTop - g.padBottom, g.format, g.scalerFlags,
                                      nullptr, nullptr, nullptr));
    if (!scaler_) throw FFMpegException("Cannot get resampling context");
    scaledHeight_ = height;
  }
  // Proves the picture can be allocated before any codec opens.
  if (pad_ || rescale_) pictures_.Take(g.format, g.width, g.height);
}

AVFrame* VideoProcessStage::Process(AVFrame* picture, std::string& failure) {
  const VideoGeometry& g = geometry_;
  // The decoded picture decides the rescaling: a stream may change its size or format
  // midway, or not have said it before decoding.
  const int width = picture->width - g.cropLeft - g.cropRight;
  const int height = picture->height - g.cropTop - g.cropBottom;
  if (width <= 0 || height <= 0) return nullptr;
  const int innerWidth = g.width - g.padLeft - g.padRight;
  const int innerHeight = g.height - g.padTop - g.padBottom;
  if (!g.turn.Identity()) {
    if (crop_ && !CropInPlace(picture, g.cropTop, g.cropLeft, width, height)) {
      failure = "error cropping picture";
      return nullptr;
    }
    AVFrame* target = pictures_.Take(g.format, g.width, g.height);
    AVFrame inner{};
    if (!InnerView(&inner, target, g.padTop, g.padLeft, innerWidth, innerHeight) ||
        !ScaleAndTurn(picture, width, height, inner, failure) ||
        (pad_ &&
         !PadPicture(target, nullptr, g.padTop, g.padBottom, g.padLeft, g.padRight, g.padColour))) {
      if (failure.empty()) failure = "error padding picture";
      return nullptr;
    }
    return target;
  }
  if (width != innerWidth || height != innerHeight || picture->format != g.format) rescale_ = true;
  if (rescale_) {
    scaler_.reset(lsws.sws_getCachedContext(
        scaler_.release(), width, height, static_cast<AVPixelFormat>(picture->format), innerWidth,
        innerHeight, g.format, g.scalerFlags, nullptr, nullptr, nullptr));
    if (!scaler_) throw FFMpegException("Cannot get resampling context");
    scaledHeight_ = height;
  }
  if (crop_ && !CropInPlace(picture, g.cropTop, g.cropLeft, width, height)) {
    failure = "error cropping picture";
    return nullptr;
  }
  if (!pad_ && !rescale_) return picture;

  AVFrame* target = pictures_.Take(g.format, g.width, g.height);
  if (rescale_) {
    AVFrame inner{};
    AVFrame* scaled = target;
    if (pad_) {
      if (!InnerView(&inner, target, g.padTop, g.padLeft, innerWidth, innerHeight)) {
        failure = "error padding picture";
        return nullptr;
      }
      scaled = &inner;
    }
    lsws.sws_scale(scaler_.get(), picture->data, picture->linesize, 0, scaledHeight_, scaled->data,
                   scaled->linesize);
  }
  if (pad_ && !PadPicture(target, rescale_ ? nullptr : picture, g.padTop, g.padBottom, g.padLeft,
                          g.padRight, g.padColour)) {
    failure = "error padding picture";
    return nullptr;
  }
  return target;
}

bool VideoProcessStage::ScaleAndTurn(AVFrame* picture, int width, int height, AVFrame& inner,
                                     std::string& failure) {
  const VideoGeometry& g = geometry_;
  const DisplayTransform& turn = g.turn;
  // The upright inner picture, in the stored orientation.
  const int storedWidth = turn.SwapsSides() ? inner.height : inner.width;
  const int storedHeight = turn.SwapsSides() ? inner.width : inner.height;
  scaler_.reset(lsws.sws_getCachedContext(
      scaler_.release(), width, height, static_cast<AVPixelFormat>(picture->format), storedWidth,
      storedHeight, turnFormat_, g.scalerFlags, nullptr, nullptr, nullptr));
  if (!scaler_) throw FFMpegException("Cannot get resampling context");
  AVFrame* stored = stored_.Take(turnFormat_, storedWidth, storedHeight);
  lsws.sws_scale(scaler_.get(), picture->data, picture->linesize, 0, height, stored->data,
                 stored->linesize);
  if (turnFormat_ == g.format) {
    if (!TransformPicture(*stored, inner, turn)) failure = "error turning picture";
    return failure.empty();
  }
  AVFrame* turned = turned_.Take(turnFormat_, inner.width, inner.height);
  if (!TransformPicture(*stored, *turned, turn)) {
    failure = "error turning picture";
    return false;
  }
  fromTurned_.reset(lsws.sws_getCachedContext(fromTurned_.release(), inner.width, inner.height,
                                              turnFormat_, inner.width, inner.height, g.format,
                                              g.scalerFlags, nullptr, nullptr, nullptr));
  if (!fromTurned_) throw FFMpegException("Cannot get resampling context");
  lsws.sws_scale(fromTurned_.get(), turned->data, turned->linesize, 0, inner.height, inner.data,
                 inner.linesize);
  return true;
}

void VideoProcessStage::Close() {
  scaler_.reset();
  fromTurned_.reset();
  pictures_ = FramePool();
  stored_ = FramePool();
  turned_ = FramePool();
}
