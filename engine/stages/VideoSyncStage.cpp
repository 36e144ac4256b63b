#include "engine/stages/VideoSyncStage.h"

#include <algorithm>

#include "engine/options/OptionParsing.h"
#include "engine/run/TimeArithmetic.h"

namespace {

// Time bases finer than this are a container's clock, not one frame.
constexpr double kMinFrameTimeBaseS = 0.001;
// Pictures this many frames early are dropped; this many late are a gap to fill.
constexpr double kSyncSlackFrames = 1.1;

}  // namespace

void VideoSyncStage::Init(AVRational timeBase, const VideoSyncSettings& settings,
                          std::function<void(const std::string&)> detail) {
  timeBaseS_ = av_q2d(timeBase);
  settings_ = settings;
  synchronise_ = settings.method >= 1 || (settings.method < 0 && timeBaseS_ > kMinFrameTimeBaseS);
  detail_ = std::move(detail);
}

int VideoSyncStage::Process(double inputTimeS) {
  const double syncTimeS = inputTimeS - absorbedS_;
  if (!synchronise_) {
    nextPts_ = RoundEven(syncTimeS / timeBaseS_);
    return 1;
  }
  int frames = 1;
  const double delta = syncTimeS / timeBaseS_ - static_cast<double>(nextPts_);
  if (delta < -kSyncSlackFrames) {
    frames = 0;
  } else if (settings_.method == 2) {
    nextPts_ = RoundEven(syncTimeS / timeBaseS_);
  } else if (delta > kSyncSlackFrames) {
    const double most = std::max(1.0, settings_.longestFillS / timeBaseS_);
    if (delta > most) absorbedS_ += (delta - most) * timeBaseS_;
    frames = ClampToInt(static_cast<double>(RoundEven(std::min(delta, most))));
  }
  if (frames == 0) {
    ++drops_;
    if (detail_) detail_("*** drop!");
  } else if (frames > 1) {
    duplicates_ += frames;
    if (detail_) detail_(Format("*** %d dup!", frames - 1));
  }
  return frames;
}
