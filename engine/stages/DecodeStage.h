#pragma once
// The decoding of one input stream: packets in, pictures and sound out, sound as 16-bit
// interleaved samples whatever the decoder's own format. Owns the opened decoder, its
// frame and its sample buffer; lives on the thread that runs the input, for the length
// of one run.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/MediaPtr.h"

class DecodeStage {
 public:
  // Takes the opened decoder. Throws FFMpegException when no frame can be had.
  void Init(CodecContextPtr decoder);

  // Sends `packet` (null: drain) and hands every frame that comes out to `sink`:
  // sink.Stamp(frame) first, then sink.Picture(frame) for a picture, which the sink may
  // change until it returns, or sink.Sound(frame, samples, bytes) with the frame's sound
  // as 16-bit interleaved samples of the stage's own, which the sink may change until it
  // returns. False when the packet or a frame cannot be decoded: a sound frame of no
  // usable shape counts as such.
  template <class Sink>
  bool Process(const AVPacket* packet, Sink&& sink) {
    if (!Send(packet)) return false;
    for (;;) {
      AVFrame* frame = nullptr;
      const ReceiveResult result = Receive(frame);
      if (result == ReceiveResult::None) return true;
      if (result == ReceiveResult::Failed) return false;
      sink.Stamp(frame);
      if (context_->codec_type == AVMEDIA_TYPE_AUDIO) {
        int bytes = 0;
        uint8_t* samples = ToS16(frame, bytes);
        if (samples == nullptr) {
          Release();
          return false;
        }
        sink.Sound(frame, samples, bytes);
      } else if (context_->codec_type == AVMEDIA_TYPE_VIDEO) {
        sink.Picture(frame);
      }
      Release();
    }
  }
  template <class Sink>
  bool Flush(Sink&& sink) {
    return Process(nullptr, sink);
  }
  // Hands the decoder back for closing under the codec lock; the stage is empty after.
  CodecContextPtr Close();

  AVCodecContext* Context() const { return context_.get(); }
  // Whether pictures come back some packets after the one that made them.
  bool FrameThreaded() const {
    return context_ && (context_->active_thread_type & FF_THREAD_FRAME) != 0;
  }

 private:
  enum class ReceiveResult { Frame, None, Failed };
  bool Send(const AVPacket* packet);
  ReceiveResult Receive(AVFrame*& frame);
  void Release();
  // The frame's sound as 16-bit interleaved samples, or null for a frame of no usable
  // shape or a failed conversion.
  uint8_t* ToS16(AVFrame* frame, int& bytes);

  CodecContextPtr context_;
  FramePtr frame_;
  ResamplerPtr toS16_;  // decoded sound in the decoder's own format to 16-bit interleaved
  struct SoundShape {
    int format = -1, channels = 0, sampleRate = 0;
    bool operator==(const SoundShape&) const = default;
  };
  SoundShape toS16Shape_;       // of the sound toS16_ was made for
  std::vector<uint8_t> sound_;  // grown only, so that steady-state frames allocate nothing
};
