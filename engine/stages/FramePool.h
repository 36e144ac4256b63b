#pragma once

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include "media/MediaPtr.h"

// Frames with their own picture or sound buffers, reused once the encoder let go of them.
class FramePool {
 public:
  // A writable frame of this format and size; throws on allocation failure.
  AVFrame* Take(AVPixelFormat format, int width, int height);
  // A writable frame of this format, rate and channel layout holding `samples` samples;
  // a new one has room for at least `least`. Throws on allocation failure.
  AVFrame* TakeSound(AVSampleFormat format, int sampleRate, const AVChannelLayout& layout,
                     int samples, int least);

 private:
  struct Sound {
    FramePtr frame;
    int capacity = 0;  // in samples; nb_samples says how many a use filled
  };
  std::vector<FramePtr> frames_;
  std::vector<Sound> sounds_;
};
