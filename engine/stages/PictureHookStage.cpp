/*
 * Takes each decoded picture and may deinterlace it, then run either a custom hook on a BGR24
 * bitmap or the host's module chain, working on a copy from a pool so the decoder's picture stays
 * untouched. Decide settles for each picture whether the modules run, from the host's BeforeHook
 * or else from the time ranges. Once a hook stops, whether by its own request, a failure or being
 * past the last range, it stays off until Init is called again. Pictures that need none of this
 * are returned as given.
 */
#include "engine/stages/PictureHookStage.h"

#include <algorithm>
#include <cstring>

#include "engine/picture/Deinterlace.h"
#include "media/ScaleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Three bytes per pixel, which the bitmap's stride of width * 3 relies on.
constexpr AVPixelFormat kHookFormat = AV_PIX_FMT_BGR24;
constexpr int kHookScalerFlags = SWS_BICUBIC;

}  // namespace

void PictureHookStage::Init(HookHost& host, const HookSettings& settings) {
  host_ = &host;
  settings_ = settings;
  modulesActive_ = settings.modules;
  customHookOn_ = settings.customHook;
}

void PictureHookStage::Decide(int64_t ptsUs) {
  // While the custom hook is on, the modules are never decided on or run.
  if (customHookOn_ || !modulesActive_) return;
  bool asked = false;
  try {
    // BeforeHook may set action_ itself and returns whether it decided.
    asked = host_->BeforeHook(ptsUs, action_);
  } catch (const std::exception& error) {
    host_->HookLog(0, std::string("Error occurs OnBeforeHook: ") + error.what());
    // A throwing BeforeHook counts as a decision to stop.
    asked = true;
    action_ = haStop;
  }
  // The ranges decide only when the host did not. The search resumes at the last matched range, so
  // time must not go back past it: ranges [0 s, 1 s] and [5 s, 6 s] give ignore at 3 s, continue
  // at 5.5 s with currentRange_ 1, and stop after 6 s.
  if (!asked && settings_.ranges != nullptr && !settings_.ranges->empty()) {
    const auto& ranges = *settings_.ranges;
    action_ = haIgnore;
    for (size_t i = currentRange_; i < ranges.size(); ++i) {
      if (ranges[i].startUs <= ptsUs && ptsUs <= ranges[i].endUs) {
        currentRange_ = i;
        action_ = haContinue;
        break;
      }
    }
    if (ranges.back().endUs < ptsUs) action_ = haStop;
  }
  // A stop switches the modules off for good, whatever later pictures bring.
  if (action_ == haStop) modulesActive_ = false;
}

bool PictureHookStage::RunCustomHook(AVFrame* work, int64_t ptsUs) {
  const int width = work->width, height = work->height;
  const auto format = static_cast<AVPixelFormat>(work->format);
  // The bitmap is sized once, from the first picture the custom hook sees.
  if (bitmap_.pixels.empty()) {
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.strideBytes = width * 3;
    bitmap_.pixels.assign(static_cast<size_t>(bitmap_.strideBytes) * height, 0);
  }
  AVFrame* rgb = work;
  if (format != kHookFormat) {
    rgb = rgbPictures_.Take(kHookFormat, width, height);
    // The cached context is reused when the parameters are unchanged; release hands the old one to
    // the call, which frees it when it makes a new one.
    toRgb_.reset(lsws.sws_getCachedContext(toRgb_.release(), width, height, format, width, height,
                                           kHookFormat, kHookScalerFlags, nullptr, nullptr,
                                           nullptr));
    if (!toRgb_) {
      host_->HookLog(0, "Cannot initialize the toRGB conversion context");
      return false;
    }
    lsws.sws_scale(toRgb_.get(), work->data, work->linesize, 0, height, rgb->data, rgb->linesize);
  }
  // A picture larger than the bitmap made for the first one gives only what fits.
  const int rows = std::min(height, bitmap_.height);
  // A first picture of 640x480 followed by one of 720x576 copies 480 rows of 1920 bytes.
  const size_t rowBytes = static_cast<size_t>(std::min(width, bitmap_.width)) * 3;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(bitmap_.pixels.data() + static_cast<size_t>(y) * bitmap_.strideBytes,
                rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0], rowBytes);
  }
  // The host may clear update to leave the picture unchanged, or set stopHook to end the custom
  // hook.
  bool update = true, stopHook = false;
  try {
    host_->CustomHook(bitmap_, frames_, ptsUs, update, stopHook);
  } catch (const std::exception& error) {
    host_->HookLog(0, std::string("Error occurs OnCustomHook: ") + error.what());
    // After an exception the picture keeps its pixels, and the hook stays on since stopHook is
    // still false.
    update = false;
  }
  if (update) {
    for (int y = 0; y < rows; ++y) {
      std::memcpy(rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0],
                  bitmap_.pixels.data() + static_cast<size_t>(y) * bitmap_.strideBytes, rowBytes);
    }
    // A BGR24 picture needs no conversion back: rgb was the work frame, written directly above.
    if (format != kHookFormat) {
      fromRgb_.reset(lsws.sws_getCachedContext(fromRgb_.release(), width, height, kHookFormat,
                                               width, height, format, kHookScalerFlags, nullptr,
                                               nullptr, nullptr));
      if (!fromRgb_) {
        host_->HookLog(0, "Cannot initialize the fromRGB conversion context");
        return false;
      }
      lsws.sws_scale(fromRgb_.get(), rgb->data, rgb->linesize, 0, height, work->data,
                     work->linesize);
    }
  }
  // Also false when a conversion context cannot be made; Process then turns every hook off.
  return !stopHook;
}

AVFrame* PictureHookStage::Process(AVFrame* picture, int64_t ptsUs) {
  // Every picture is counted, also those passed through untouched; the count goes to the custom
  // hook.
  ++frames_;
  Decide(ptsUs);
  const bool runModules = modulesActive_ && action_ == haContinue;
  const bool deinterlace =
      settings_.deinterlace || (settings_.deinterlaceFlagged && picture->interlaced_frame);
  if (!deinterlace && !customHookOn_ && !runModules) return picture;

  AVFrame* work =
      pictures_.Take(static_cast<AVPixelFormat>(picture->format), picture->width, picture->height);
  // The decoder may still predict from its picture: hooks work on a copy, also when
  // deinterlacing fails and the picture goes on as decoded.
  const bool deinterlaced = deinterlace && Deinterlace(work, picture);
  // Pictures deinterlaced because they came so are kept as they are where the
  // deinterlacer cannot take them, with a line the first time.
  if (deinterlace && !deinterlaced && (settings_.deinterlace || !deinterlaceRefused_)) {
    host_->HookLog(0, "deinterlace error.");
    deinterlaceRefused_ = true;
  }
  if (!deinterlaced) {
    lavu.av_image_copy(work->data, work->linesize, const_cast<const uint8_t**>(picture->data),
                       picture->linesize, static_cast<AVPixelFormat>(picture->format),
                       picture->width, picture->height);
  }
  work->pts = picture->pts;
  work->quality = picture->quality;
  work->pict_type = picture->pict_type;
  // A deinterlaced picture is progressive, so the flag is cleared.
  work->interlaced_frame = deinterlaced ? 0 : picture->interlaced_frame;
  work->top_field_first = picture->top_field_first;

  if (customHookOn_) {
    if (!RunCustomHook(work, ptsUs)) {
      customHookOn_ = false;
      action_ = haStop;
      modulesActive_ = false;
    }
  } else if (runModules) {
    THookPicture hooked{};
    // All four plane pointers and line sizes go in and come back, since the chain may replace
    // them.
    std::copy(work->data, work->data + 4, hooked.data);
    std::copy(work->linesize, work->linesize + 4, hooked.linesize);
    settings_.chain->Run(&hooked, static_cast<AVPixelFormat>(work->format), work->width,
                         work->height, ptsUs);
    std::copy(hooked.data, hooked.data + 4, work->data);
    std::copy(hooked.linesize, hooked.linesize + 4, work->linesize);
  }
  return work;
}

void PictureHookStage::Close() {
  toRgb_.reset();
  fromRgb_.reset();
  // Replacing the pools frees every frame they hold.
  pictures_ = FramePool();
  rgbPictures_ = FramePool();
}
