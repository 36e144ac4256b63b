#pragma once

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "MediaPtr.h"

// Frames with their own picture buffers, reused once the encoder let go of them.
class FramePool {
 public:
  // A writable frame of this format and size; throws on allocation failure.
  AVFrame* Take(AVPixelFormat format, int width, int height);

 private:
  std::vector<FramePtr> frames_;
};
