#pragma once
// The frame timing of one encoded video stream: decides for each picture how many times
// it is encoded, so that the stream keeps to its frame rate while the source's stamps
// wander: 0 drops a picture that comes too early, more duplicate it over a gap (a still
// stretch is held as long as it lasts). A gap longer than what the whole file may still
// fill (see FillBudget), or before the first picture longer than the longest fill, is
// taken out of the stream's timeline beyond it, and no frame ends past the budget; the
// stamps it gives always go forward. Lives on the thread that runs the stream's output,
// for the length of one run.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/stages/FillBudget.h"

extern "C" {
#include <libavutil/rational.h>
}

struct VideoSyncSettings {
  // "vsync": -1 automatic (as 1 where the time base is coarser than a millisecond, else
  // as 0), 0 follows the stamps, 1 drops and duplicates, 2 drops but never duplicates.
  int method = -1;
  double longestFillS = 0;    // the longest gap before the first picture that is filled
  double sourceFrameS = 0;    // one picture of the source; 0: one of the encoder's
  double inputDurationS = 0;  // the source's length as its header gives it; 0: unknown
};

class VideoSyncStage {
 public:
  // `timeBase`: the encoder's, one frame. `detail` (may be null) gets a line per drop
  // and duplication.
  void Init(AVRational timeBase, const VideoSyncSettings& settings,
            std::function<void(const std::string&)> detail);
  // How many times the picture whose time is `inputTimeS` (seconds of the stream's
  // timeline) is to be encoded, from NextPts() on.
  int Process(double inputTimeS);
  // The stamp of the next frame to encode, in the encoder's time base.
  int64_t NextPts() const { return nextPts_; }
  // One frame was encoded at NextPts().
  void Advance() { ++nextPts_; }
  // Input gaps taken out of the stream's timeline, seconds.
  double AbsorbedS() const { return absorbedS_; }
  int Drops() const { return drops_; }
  int Duplicates() const { return duplicates_; }

 private:
  // The most frames a gap may be filled with now.
  double MostFillFrames(bool first) const;
  // At most `frames`, as far as they end within the budget from NextPts() on.
  int FramesWithinBudget(int frames) const;

  double timeBaseS_ = 0;
  double sourceFrameS_ = 0;
  bool started_ = false;
  FillBudget budget_;
  VideoSyncSettings settings_;
  bool synchronise_ = false;
  std::function<void(const std::string&)> detail_;
  int64_t nextPts_ = 0;
  double absorbedS_ = 0;
  int drops_ = 0;
  int duplicates_ = 0;
};
