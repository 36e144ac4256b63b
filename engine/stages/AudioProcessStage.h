#pragma once
// The audio processing of one output stream: decoded 16-bit interleaved samples brought
// to the encoder's rate and channels, kept in sync with the stream's time (silence
// added, samples dropped, drift compensated; nothing past the FillBudget), cut into the
// encoder's frames and put into the encoder's sample format. Owns its resamplers, its
// FIFO, its frames and its buffers; lives on the thread that runs the stream's output,
// for the length of one run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/stages/FillBudget.h"
#include "engine/stages/FramePool.h"
#include "media/MediaPtr.h"

struct AudioSyncSettings {
  int method = 0;  // "async": 0 follows the stamps, 1 fills and drops, more compensates
  double driftThresholdS = 0.1;
  double longestFillS = 0;    // longer gaps before the start are taken out of the timeline
  double inputDurationS = 0;  // the source's length as its header gives it; 0: unknown
  // The output keeps no stamps for its sound (or no start offset): a gap, the one
  // before the start included, is filled with silence even where the stamps are
  // followed.
  bool fillGaps = false;
};

class AudioProcessStage {
 public:
  // One frame for the encoder, in its format, with its position (in samples at the
  // encoder's rate) as pts. The frame is the stage's; the sink may take a reference.
  using FrameSink = std::function<void(AVFrame* frame)>;

  // `encoder` (read only, opened later; its rate, channels and frame size count from
  // the first Process) stays the engine's. `resample` when the source's rate is known
  // to differ. `detail` gets the lines of what the sync did; null when nobody reads
  // them. Throws FFMpegException when no FIFO can be had.
  void Init(const AVCodecContext* encoder, bool resample, const AudioSyncSettings& settings,
            std::function<void(const std::string&)> detail);
  // Takes `size` bytes of `channels` channels at `rate`, which start at `inputTimeS`
  // (seconds of the output's timeline); `isStart` is the source's, cleared once the
  // start is in sync. Hands whole encoder frames to `sink`. Throws FFMpegException
  // when no resampler can be made.
  void Process(const uint8_t* samples, int size, int channels, int rate, double inputTimeS,
               bool& isStart, const FrameSink& sink);
  // Hands what the FIFO still holds to `sink` as one short frame, for encoders that
  // take one.
  void Flush(const FrameSink& sink);
  void Close();
  // `call` runs before the stage writes into a frame again that the encoder let go of.
  void SetBeforeWrite(std::function<void()> call) { beforeWrite_ = std::move(call); }

  // Samples handed to the encoder so far.
  int64_t Position() const { return position_; }
  // Input gaps taken out of this stream's timeline, seconds.
  double AbsorbedS() const { return absorbedS_; }

 private:
  void Detail(const std::string& line) const {
    if (detail_) detail_(line);
  }
  // `count` 16-bit interleaved samples as a frame in the encoder's format at `pts`.
  // Throws FFMpegException when no converter can be had.
  AVFrame* EncoderFrame(const uint8_t* samples, int count, int64_t pts);
  // Hands `count` samples at the stream's position to `sink`, within the budget.
  void HandOn(const uint8_t* samples, int count, const FrameSink& sink);

  const AVCodecContext* encoder_ = nullptr;
  AudioSyncSettings settings_;
  std::function<void(const std::string&)> detail_;
  bool resample_ = false;
  ResamplerPtr resampler_;
  int resamplerChannels_ = 0, resamplerRate_ = 0;  // the input the resampler was made for
  AudioFifoPtr fifo_;       // 16-bit interleaved samples at the encoder's rate
  ResamplerPtr toEncoder_;  // 16-bit interleaved to the encoder's sample format
  FramePool frames_;        // the encoder's input
  std::function<void()> beforeWrite_;
  int64_t position_ = 0;
  int64_t lastPts_ = AV_NOPTS_VALUE;  // of the last frame handed on
  double absorbedS_ = 0;
  FillBudget budget_;
  bool started_ = false;
  bool leadLeft_ = false;  // the gap before the start is filled over several calls
  // Grown only, so that steady-state frames allocate nothing.
  std::vector<uint8_t> work_;
  std::vector<uint8_t> silence_;
  std::vector<uint8_t> frameBytes_;  // one encoder frame taken from the FIFO
};
