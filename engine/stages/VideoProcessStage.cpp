/*
 * Turns each decoded picture into the encoder's picture along one of two paths. Without turning or
 * tone mapping, one scaler goes straight from the cropped source into the area inside the pad
 * bands; Init makes it from the announced size, and Process remakes it when a picture differs.
 * Otherwise ThroughWork scales into a work format in the stored orientation, tone maps, turns, and
 * converts to the encoder's format with a second scaler. Init must come before Process, and Close
 * drops the scalers and pools.
 */
#include "engine/stages/VideoProcessStage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "media/ScaleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Where the encoder's format cannot be turned: every sample kept, at the source's depth.
AVPixelFormat TurnableFormat(AVPixelFormat encoderFormat) {
  // When CanTransform refuses the format, a planar 4:4:4 one stands in: GBRP for RGB, YUV444P
  // otherwise, and the 16-bit variant when the first component is deeper than 8 bits. Example: a
  // 10-bit YUV format becomes YUV444P16.
  if (CanTransform(encoderFormat)) return encoderFormat;
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(encoderFormat);
  const bool deep = d != nullptr && d->comp[0].depth > 8;
  const bool rgb = d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB);
  if (rgb) return deep ? AV_PIX_FMT_GBRP16 : AV_PIX_FMT_GBRP;
  return deep ? AV_PIX_FMT_YUV444P16 : AV_PIX_FMT_YUV444P;
}

// Tells `scaler` what its samples mean where it goes between YUV and the tone map's RGB:
// the matrix and range of the YUV side.
void SetColourDetails(SwsContext* scaler, int sourceSpace, bool sourceFull, int targetSpace,
                      bool targetFull) {
  // The last three arguments are brightness 0, contrast 1<<16 and saturation 1<<16, the neutral
  // values in libswscale's 16.16 fixed point.
  lsws.sws_setColorspaceDetails(scaler, lsws.sws_getCoefficients(sourceSpace), sourceFull,
                                lsws.sws_getCoefficients(targetSpace), targetFull, 0, 1 << 16,
                                1 << 16);
}

}  // namespace

void VideoProcessStage::Init(const VideoGeometry& geometry, int sourceWidth, int sourceHeight,
                             AVPixelFormat sourceFormat) {
  const VideoGeometry& g = geometry_ = geometry;
  crop_ = g.cropTop + g.cropBottom + g.cropLeft + g.cropRight != 0;
  pad_ = g.padTop + g.padBottom + g.padLeft + g.padRight != 0;
  const int width = sourceWidth - g.cropLeft - g.cropRight;
  const int height = sourceHeight - g.cropTop - g.cropBottom;
  // Example: a 1920x1080 source with no crop, 60-row pads top and bottom, a 1920x1200 target and
  // the same format gives 1080+120 == 1200, so nothing is rescaled.
  rescale_ = g.width != width + g.padLeft + g.padRight ||
             g.height != height + g.padTop + g.padBottom || g.format != sourceFormat;
  if (ThroughWorkFormat()) {
    // Made with the first picture (see ThroughWork); the formats must be ones it can make.
    workFormat_ = g.toneMap ? AV_PIX_FMT_GBRP16 : TurnableFormat(g.format);
    if (!lsws.sws_isSupportedOutput(workFormat_))
      throw FFMpegException("Cannot get resampling context");
    if (g.toneMap)
      toneMap_ = std::make_unique<ToneMap>(g.sourceColour.transfer, g.sourceColour.primaries);
    return;
  }
  if (rescale_) {
    scaler_.reset(lsws.sws_getContext(width, height, sourceFormat, g.width - g.padLeft - g.padRight,
                                      g.height - g.padTop - g.padBottom, g.format, g.scalerFlags,
                                      nullptr, nullptr, nullptr));
    if (!scaler_) throw FFMpegException("Cannot get resampling context");
    // Holds the cropped height, so sws_scale reads only the rows left after cropping.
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
  // A crop that removes the whole picture gives null with `failure` left empty, so no log line is
  // written.
  if (width <= 0 || height <= 0) return nullptr;
  const int innerWidth = g.width - g.padLeft - g.padRight;
  const int innerHeight = g.height - g.padTop - g.padBottom;
  if (ThroughWorkFormat()) {
    if (crop_ && !CropInPlace(picture, g.cropTop, g.cropLeft, width, height)) {
      failure = "error cropping picture";
      return nullptr;
    }
    AVFrame* target = pictures_.Take(g.format, g.width, g.height);
    AVFrame inner{};
    if (!InnerView(&inner, target, g.padTop, g.padLeft, innerWidth, innerHeight) ||
        !ThroughWork(picture, width, height, inner, failure) ||
        (pad_ &&
         !PadPicture(target, nullptr, g.padTop, g.padBottom, g.padLeft, g.padRight, g.padColour))) {
      // ThroughWork sets its own message. Only a failure in InnerView or PadPicture arrives here
      // with it empty.
      if (failure.empty()) failure = "error padding picture";
      return nullptr;
    }
    return target;
  }
  // The flag latches: once any picture differs, every later picture goes through the scaler, even
  // when sizes return to the announced ones.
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
  // Without padding or rescaling, no copy is made and the cropped source picture goes on.
  if (!pad_ && !rescale_) return picture;

  AVFrame* target = pictures_.Take(g.format, g.width, g.height);
  if (rescale_) {
    AVFrame inner{};
    AVFrame* scaled = target;
    // With padding, the scaler writes into the view inside the bands, so PadPicture has only the
    // bands left to fill.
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
  // Without rescaling, the source picture is passed to PadPicture because nothing has been written
  // into the target yet.
  if (pad_ && !PadPicture(target, rescale_ ? nullptr : picture, g.padTop, g.padBottom, g.padLeft,
                          g.padRight, g.padColour)) {
    failure = "error padding picture";
    return nullptr;
  }
  return target;
}

bool VideoProcessStage::ThroughWork(AVFrame* picture, int width, int height, AVFrame& inner,
                                    std::string& failure) {
  const VideoGeometry& g = geometry_;
  const DisplayTransform& turn = g.turn;
  // The upright inner picture, in the stored orientation.
  const int storedWidth = turn.SwapsSides() ? inner.height : inner.width;
  const int storedHeight = turn.SwapsSides() ? inner.width : inner.height;
  // The scalers are made again only when the decoded pictures change their size or
  // format, so their colour details are set once per scaler, not per picture.
  const WorkInput input{width, height, picture->format};
  if (!scaler_ || input != workInput_) {
    scaler_.reset(lsws.sws_getContext(width, height, static_cast<AVPixelFormat>(picture->format),
                                      storedWidth, storedHeight, workFormat_, g.scalerFlags,
                                      nullptr, nullptr, nullptr));
    if (!scaler_) throw FFMpegException("Cannot get resampling context");
    if (toneMap_)
      SetColourDetails(scaler_.get(), g.sourceColour.space, g.sourceColour.FullRange(),
                       SWS_CS_DEFAULT, true);
    workInput_ = input;
  }
  AVFrame* stored = stored_.Take(workFormat_, storedWidth, storedHeight);
  lsws.sws_scale(scaler_.get(), picture->data, picture->linesize, 0, height, stored->data,
                 stored->linesize);
  if (toneMap_) toneMap_->Process(*stored);
  // When the work format is the encoder's own, the turn writes straight into `inner`, and no
  // second scaler is made.
  if (workFormat_ == g.format) {
    if (!TransformPicture(*stored, inner, turn)) failure = "error turning picture";
    return failure.empty();
  }
  AVFrame* upright = stored;
  // On this path an identity turn means tone mapping only, so the stored picture goes to the
  // second scaler unturned.
  if (!turn.Identity()) {
    upright = turned_.Take(workFormat_, inner.width, inner.height);
    if (!TransformPicture(*stored, *upright, turn)) {
      failure = "error turning picture";
      return false;
    }
  }
  if (!fromWork_) {  // the inner picture's size and format hold for the run
    fromWork_.reset(lsws.sws_getContext(inner.width, inner.height, workFormat_, inner.width,
                                        inner.height, g.format, g.scalerFlags, nullptr, nullptr,
                                        nullptr));
    if (!fromWork_) throw FFMpegException("Cannot get resampling context");
    // Converts from full-range RGB with default coefficients to BT.709, in the range the encoder's
    // format uses.
    if (toneMap_)
      SetColourDetails(fromWork_.get(), SWS_CS_DEFAULT, true, SWS_CS_ITU709,
                       FullRangeFormat(g.format));
  }
  lsws.sws_scale(fromWork_.get(), upright->data, upright->linesize, 0, inner.height, inner.data,
                 inner.linesize);
  return true;
}

void VideoProcessStage::Close() {
  scaler_.reset();
  fromWork_.reset();
  // Fresh pools are assigned so the old ones drop their pictures.
  pictures_ = FramePool();
  stored_ = FramePool();
  turned_ = FramePool();
}
