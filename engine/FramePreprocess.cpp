// Frame pre-processing: every decoded picture may be deinterlaced, handed to the
// application as a 24-bit bitmap, or run through the video hook modules.

#include <algorithm>
#include <cstring>

#include "Deinterlace.h"
#include "TranscodeRun.h"

namespace {

// Custom-hook pictures are converted to packed BGR24 to match THookBitmap's blue, green, red rows;
// a picture already in this format skips both conversions.
constexpr AVPixelFormat kHookFormat = AV_PIX_FMT_BGR24;
constexpr int kHookScalerFlags = SWS_BICUBIC;

}  // namespace

// Sets hookAction_ for the picture at ptsUs: the application's before-hook decides when one is
// set, otherwise the ranges do; a custom hook or hooks already stopped leave the action as it is.
void TranscodeRun::DecideHook(int64_t ptsUs) {
  if (customHookOn_ || !hooksActive_) return;
  if (engine_.onBeforeHook) {
    try {
      engine_.PausePoint();
      engine_.onBeforeHook(engine_, ptsUs, hookAction_);
    } catch (const std::exception& error) {
      engine_.Log(0, std::string("Error occurs OnBeforeHook: ") + error.what());
      hookAction_ = haStop;
    }
  } else if (const auto& ranges = engine_.hookRanges_; !ranges.empty()) {
    hookAction_ = haIgnore;
    // The scan resumes at the last matched range because ranges are ordered by end time. Example:
    // ranges 0–1 s and 5–6 s, pts 3 s matches neither and stays haIgnore.
    for (size_t i = currentRange_; i < ranges.size(); ++i) {
      if (ranges[i].startUs <= ptsUs && ptsUs <= ranges[i].endUs) {
        currentRange_ = i;
        hookAction_ = haContinue;
        break;
      }
    }
    // Past the last range's end no later picture can match, so the hooks stop; a pts of 7 s in the
    // example gives haStop.
    if (ranges.back().endUs < ptsUs) hookAction_ = haStop;
  }
  // Once stopped, every later call returns at the top, so hooks stay off for the rest of the run.
  if (hookAction_ == haStop) hooksActive_ = false;
}

// Hands `work` to the application as a bitmap and takes the edited bitmap back; false
// when the hook must not run again in this run.
bool TranscodeRun::RunCustomHook(AVFrame* work, int64_t ptsUs) {
  const int width = work->width, height = work->height;
  const auto format = static_cast<AVPixelFormat>(work->format);
  // The bitmap is sized once, from the first picture, with no row padding: 640×480 gives a stride
  // of 1920 bytes and 921600 bytes in all.
  if (bitmap_.pixels.empty()) {
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.strideBytes = width * 3;
    bitmap_.pixels.assign(static_cast<size_t>(bitmap_.strideBytes) * height, 0);
  }
  AVFrame* rgb = work;
  if (format != kHookFormat) {
    rgb = rgbPictures_.Take(kHookFormat, width, height);
    // The scaler context is handed through release/reset so that sws_getCachedContext can reuse or
    // replace it and the smart pointer owns the result.
    toRgb_.reset(lsws.sws_getCachedContext(toRgb_.release(), width, height, format, width, height,
                                           kHookFormat, kHookScalerFlags, nullptr, nullptr,
                                           nullptr));
    if (!toRgb_) {
      engine_.Log(0, "Cannot initialize the toRGB conversion context");
      return false;
    }
    lsws.sws_scale(toRgb_.get(), work->data, work->linesize, 0, height, rgb->data, rgb->linesize);
  }
  // A picture larger than the bitmap made for the first one gives only what fits.
  const int rows = std::min(height, bitmap_.height);
  // Example: a 720-wide picture after a 640-wide first one copies 1920 bytes per row; the rest of
  // each row keeps its converted pixels.
  const size_t rowBytes = static_cast<size_t>(std::min(width, bitmap_.width)) * 3;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(bitmap_.pixels.data() + static_cast<size_t>(y) * bitmap_.strideBytes,
                rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0], rowBytes);
  }
  // update starts true so a handler that sets nothing has its bitmap written back; a throwing
  // handler loses its edits but the hook keeps running.
  bool update = true, stopHook = false;
  try {
    engine_.PausePoint();
    engine_.onCustomHook(engine_, bitmap_, hookFrames_, ptsUs, update, stopHook);
  } catch (const std::exception& error) {
    engine_.Log(0, std::string("Error occurs OnCustomHook: ") + error.what());
    update = false;
  }
  if (update) {
    for (int y = 0; y < rows; ++y) {
      std::memcpy(rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0],
                  bitmap_.pixels.data() + static_cast<size_t>(y) * bitmap_.strideBytes, rowBytes);
    }
    // When the picture was already BGR24, rgb is the work frame itself and the edited rows are
    // already in place.
    if (format != kHookFormat) {
      fromRgb_.reset(lsws.sws_getCachedContext(fromRgb_.release(), width, height, kHookFormat,
                                               width, height, format, kHookScalerFlags, nullptr,
                                               nullptr, nullptr));
      if (!fromRgb_) {
        engine_.Log(0, "Cannot initialize the fromRGB conversion context");
        return false;
      }
      lsws.sws_scale(fromRgb_.get(), rgb->data, rgb->linesize, 0, height, work->data,
                     work->linesize);
    }
  }
  return !stopHook;
}

AVFrame* TranscodeRun::PreprocessPicture(TInputStream& ist, AVFrame* picture) {
  // Every picture is counted, hooked or not; this count is the frame number the custom hook
  // receives.
  ++hookFrames_;
  const int64_t ptsUs = ist.ptsUs;
  DecideHook(ptsUs);
  const bool runModules = hooksActive_ && hookAction_ == haContinue;
  // With nothing to do, the decoder's own picture goes on untouched.
  if (!options_.deinterlace && !customHookOn_ && !runModules) return picture;

  AVFrame* work = hookPictures_.Take(static_cast<AVPixelFormat>(picture->format), picture->width,
                                     picture->height);
  // The decoder may still predict from its picture: hooks work on a copy, also when
  // deinterlacing fails and the picture goes on as decoded.
  const bool deinterlaced = options_.deinterlace && Deinterlace(work, picture);
  if (options_.deinterlace && !deinterlaced) engine_.Log(0, "deinterlace error.");
  if (!deinterlaced) {
    lavu.av_image_copy(work->data, work->linesize, const_cast<const uint8_t**>(picture->data),
                       picture->linesize, static_cast<AVPixelFormat>(picture->format),
                       picture->width, picture->height);
  }
  // av_image_copy moves only the pixel planes, so the frame fields the encoder reads are copied by
  // hand.
  work->pts = picture->pts;
  work->quality = picture->quality;
  work->pict_type = picture->pict_type;
  work->interlaced_frame = picture->interlaced_frame;
  work->top_field_first = picture->top_field_first;

  if (customHookOn_) {
    // A failed or stopped custom hook also turns off the range and module hooks for the rest of
    // the run.
    if (!RunCustomHook(work, ptsUs)) {
      customHookOn_ = false;
      hookAction_ = haStop;
      hooksActive_ = false;
    }
  } else if (runModules) {
    THookPicture hooked{};
    std::copy(work->data, work->data + 4, hooked.data);
    std::copy(work->linesize, work->linesize + 4, hooked.linesize);
    engine_.hookChain_.Run(&hooked, static_cast<AVPixelFormat>(work->format), work->width,
                           work->height, ptsUs);
    // The modules may point the planes elsewhere, so work takes back whatever pointers and line
    // sizes they left.
    std::copy(hooked.data, hooked.data + 4, work->data);
    std::copy(hooked.linesize, hooked.linesize + 4, work->linesize);
  }
  return work;
}
