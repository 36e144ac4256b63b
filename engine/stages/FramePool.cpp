/*
 * Keeps every frame it allocates and hands back the first one whose shape matches and whose
 * buffers are writable, that is no longer referenced elsewhere; otherwise it allocates a new one
 * and keeps it too. The pool owns the frames: callers get raw pointers that stay valid until the
 * pool is replaced or destroyed.
 */
#include "engine/stages/FramePool.h"

#include <algorithm>

#include "engine/Engine.h"
#include "media/UtilLibrary.h"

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
  // Alignment 0 lets the library choose it for the current CPU.
  if (lavu.av_frame_get_buffer(frame.get(), 0) < 0) {
    throw FFMpegException("Cannot allocate temp picture, check pix fmt");
  }
  frames_.push_back(std::move(frame));
  return frames_.back().get();
}

AVFrame* FramePool::TakeSound(AVSampleFormat format, int sampleRate, const AVChannelLayout& layout,
                              int samples, int least) {
  for (Sound& sound : sounds_) {
    AVFrame* frame = sound.frame.get();
    if (frame->format == format && frame->sample_rate == sampleRate &&
        frame->ch_layout.nb_channels == layout.nb_channels && sound.capacity >= samples &&
        lavu.av_frame_is_writable(frame)) {
      // A reused sound frame only gets its sample count set within its capacity: capacity 1024 and
      // a request of 160 give nb_samples 160.
      frame->nb_samples = samples;
      return frame;
    }
  }
  FramePtr frame(lavu.av_frame_alloc());
  if (!frame) throw FFMpegException("av_malloc fail");
  frame->format = format;
  frame->sample_rate = sampleRate;
  // The buffer has room for the larger of the two: samples 160 and least 1024 allocate 1024,
  // record capacity 1024 and set nb_samples back to 160, so later requests up to 1024 reuse it.
  frame->nb_samples = std::max(samples, least);
  if (lavu.av_channel_layout_copy(&frame->ch_layout, &layout) < 0 ||
      lavu.av_frame_get_buffer(frame.get(), 0) < 0) {
    throw FFMpegException("av_malloc fail");
  }
  const int capacity = frame->nb_samples;
  frame->nb_samples = samples;
  sounds_.push_back({std::move(frame), capacity});
  return sounds_.back().frame.get();
}
