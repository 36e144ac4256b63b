#include "engine/stages/VideoProcessStage.h"

#include "engine/object/FFMpegException.h"
#include "media/ScaleLibrary.h"

void VideoProcessStage::Init(const VideoGeometry& geometry, int sourceWidth, int sourceHeight,
                             AVPixelFormat sourceFormat) {
  const VideoGeometry& g = geometry_ = geometry;
  crop_ = g.cropTop + g.cropBottom + g.cropLeft + g.cropRight != 0;
  pad_ = g.padTop + g.padBottom + g.padLeft + g.padRight != 0;
  const int width = sourceWidth - g.cropLeft - g.cropRight;
  const int height = sourceHeight - g.cropTop - g.cropBottom;
  rescale_ = g.width != width + g.padLeft + g.padRight ||
             g.height != height + g.padTop + g.padBottom || g.format != sourceFormat;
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

void VideoProcessStage::Close() {
  scaler_.reset();
  pictures_ = FramePool();
}
