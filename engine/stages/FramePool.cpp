#include "FramePool.h"

#include "FFMpegException.h"
#include "UtilLibrary.h"

AVFrame* FramePool::Take(AVPixelFormat format, int width, int height) {
  for (FramePtr& frame : frames_) {
    if (frame->format == format && frame->width == width && frame->height == height &&
        lavu.av_frame_is_writable(frame.get())) {
      return frame.get();
    }
  }
  FramePtr frame(lavu.av_frame_alloc());
  if (!frame) throw FFMpegException("av_frame_alloc fail");
  frame->format = format;
  frame->width = width;
  frame->height = height;
  if (lavu.av_frame_get_buffer(frame.get(), 0) < 0) {
    throw FFMpegException("Cannot allocate temp picture, check pix fmt");
  }
  frames_.push_back(std::move(frame));
  return frames_.back().get();
}
