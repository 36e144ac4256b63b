#pragma once
// The decoding of one input stream: opens its decoder, takes packets and gives pictures
// and sound, sound as 16-bit interleaved samples at the asked volume whatever the
// decoder's own format, and closes the decoder again. Owns the decoder, its frame and
// its sample buffer; lives on the thread that runs the input, for the length of one run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/base/EngineLimits.h"
#include "media/MediaPtr.h"

class OpenCodecs;

// The stream a decode stage works for.
struct DecoderSetup {
  const AVStream* stream = nullptr;
  int fileIndex = 0, index = 0;  // the stream's place, for messages
  int threads = 1;               // at most, where the decoder threads at all
  // Gives the decoder the options set by name that decoders of its kind take.
  std::function<void(AVCodecContext* decoder)> options;
  int volume = kUnityVolume;  // of the sound
};

class DecodeStage {
 public:
  DecodeStage() = default;
  DecodeStage(const DecodeStage&) = delete;
  DecodeStage& operator=(const DecodeStage&) = delete;
  ~DecodeStage() { Close(); }

  // Opens the stream's decoder through `codecs`. Throws FFMpegException.
  void Open(const DecoderSetup& setup, OpenCodecs& codecs);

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
        if (volume_ != kUnityVolume) ApplyVolume(samples, bytes);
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
  // Closes and frees the decoder; the stage is empty after. Safe to call more than once.
  void Close();

  AVCodecContext* Context() const { return context_.get(); }
  // Whether pictures come back some packets after the one that made them.
  bool FrameThreaded() const {
    return context_ && (context_->active_thread_type & FF_THREAD_FRAME) != 0;
  }

 private:
  enum class ReceiveResult { Frame, None, Failed };
  bool Send(const AVPacket* packet);
  void ApplyVolume(uint8_t* samples, int bytes) const;
  ReceiveResult Receive(AVFrame*& frame);
  void Release();
  // The frame's sound as 16-bit interleaved samples, or null for a frame of no usable
  // shape or a failed conversion.
  uint8_t* ToS16(AVFrame* frame, int& bytes);

  CodecContextPtr context_;
  OpenCodecs* codecs_ = nullptr;  // set while the decoder is open
  int volume_ = kUnityVolume;
  FramePtr frame_;
  ResamplerPtr toS16_;  // decoded sound in the decoder's own format to 16-bit interleaved
  struct SoundShape {
    int format = -1, channels = 0, sampleRate = 0;
    bool operator==(const SoundShape&) const = default;
  };
  SoundShape toS16Shape_;       // of the sound toS16_ was made for
  std::vector<uint8_t> sound_;  // grown only, so that steady-state frames allocate nothing
};
