#include "engine/stages/VideoSyncStage.h"

#include <algorithm>
#include <cmath>

#include "base/Text.h"
#include "engine/base/TimeArithmetic.h"

namespace {

// Time bases finer than this are a container's clock, not one frame.
constexpr double kMinFrameTimeBaseS = 0.001;
// Pictures this many frames early are dropped; this many late are a gap to fill.
constexpr double kSyncSlackFrames = 1.1;
// A frame that ends this little past the budget's limit is within it (rounding).
constexpr double kBudgetSlackFrames = 0.01;

}  // namespace

void VideoSyncStage::Init(AVRational timeBase, const VideoSyncSettings& settings,
                          std::function<void(const std::string&)> detail) {
  timeBaseS_ = av_q2d(timeBase);
  sourceFrameS_ = settings.sourceFrameS > 0 ? settings.sourceFrameS : timeBaseS_;
  budget_.Init(settings.inputDurationS);
  settings_ = settings;
  synchronise_ = settings.method >= 1 || (settings.method < 0 && timeBaseS_ > kMinFrameTimeBaseS);
  detail_ = std::move(detail);
}

double VideoSyncStage::MostFillFrames(bool first) const {
  const double endS = static_cast<double>(nextPts_) * timeBaseS_;
  // The gap before the first picture lines the stream up with the others, as far as a
  // jump is no discontinuity; later gaps are still stretches, held as long as they last.
  const double mostS =
      first ? std::min(settings_.longestFillS, budget_.LeadLeftS(endS)) : budget_.LeftS(endS);
  return mostS / timeBaseS_;
}

int VideoSyncStage::FramesWithinBudget(int frames) const {
  const double endFrames = std::floor(budget_.LimitS() / timeBaseS_ + kBudgetSlackFrames);
  return static_cast<int>(
      std::clamp<double>(endFrames - static_cast<double>(nextPts_), 0.0, frames));
}

int VideoSyncStage::Process(double inputTimeS) {
  const bool first = !started_;
  started_ = true;
  budget_.AddContent(sourceFrameS_);
  int frames = 1;
  if (!synchronise_) {
    // The stamps as they come, but forward only, over a gap no longer than the fill
    // allows.
    const double lastS = static_cast<double>(nextPts_ - 1) * timeBaseS_;
    const double gapS = inputTimeS - absorbedS_ - (first ? 0.0 : lastS + sourceFrameS_);
    const double mostS = MostFillFrames(first) * timeBaseS_;
    if (gapS > mostS) absorbedS_ += gapS - mostS;
    nextPts_ = std::max(nextPts_, RoundEven((inputTimeS - absorbedS_) / timeBaseS_));
    return FramesWithinBudget(frames);
  }
  const double syncTimeS = inputTimeS - absorbedS_;
  const double delta = syncTimeS / timeBaseS_ - static_cast<double>(nextPts_);
  if (delta < -kSyncSlackFrames) {
    frames = 0;
  } else if (settings_.method == 2) {
    nextPts_ = std::max(nextPts_, RoundEven(syncTimeS / timeBaseS_));
  } else if (delta > kSyncSlackFrames) {
    const double most = std::max(1.0, MostFillFrames(first));
    if (delta > most) absorbedS_ += (delta - most) * timeBaseS_;
    frames = ClampToInt(static_cast<double>(RoundEven(std::min(delta, most))));
  }
  frames = FramesWithinBudget(frames);
  if (frames == 0) {
    ++drops_;
    if (detail_) detail_("*** drop!");
  } else if (frames > 1) {
    duplicates_ += frames;
    if (detail_) detail_(Format("*** %d dup!", frames - 1));
  }
  return frames;
}
