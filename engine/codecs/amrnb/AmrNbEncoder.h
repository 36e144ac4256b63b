#pragma once
// AMR-NB encoder over libopencore-amrnb, shaped like a libavcodec encoder (send a
// frame, receive packets) so that the engine can drive either through one interface.
//
// Input: 16-bit signed interleaved samples (AV_SAMPLE_FMT_S16), 8000 Hz, mono, in
// frames of FrameSize() samples; only the last frame may be shorter and is padded
// with silence. Output: one packet per frame in the AMR storage format (a mode byte,
// then the speech bits), as the AMR and 3GP muxers and the amrnb decoder take it.
// Every frame must carry its format, sample rate and channel layout.
//
// The media libraries must be loaded (LoadMediaLibraries) before Open. One object is
// used by one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "media/MediaPtr.h"

class AmrNbEncoder {
 public:
  static constexpr int kSampleRateHz = 8000;
  static constexpr int kFrameSamples = 160;
  // Time base of the frames' and the packets' pts and durations.
  static constexpr AVRational kTimeBase{1, kSampleRateHz};

  AmrNbEncoder() = default;
  AmrNbEncoder(const AmrNbEncoder&) = delete;
  AmrNbEncoder& operator=(const AmrNbEncoder&) = delete;

  // (Re)starts the encoder with the highest mode at or below `bitRateBps`, or the
  // lowest mode. Returns 0 or a negative AVERROR code (then LastError() says why).
  int Open(int64_t bitRateBps);
  bool IsOpen() const { return state_ != nullptr; }

  int FrameSize() const { return kFrameSamples; }
  // The chosen mode's bit rate; 0 before Open.
  int BitRateBps() const { return bitRateBps_; }

  // Encodes one frame; nullptr starts draining. Like avcodec_send_frame: 0,
  // AVERROR(EAGAIN) while a packet waits to be received, AVERROR_EOF after draining
  // began, AVERROR(EINVAL) for a refused frame or an encoder that is not open.
  // A frame without pts continues from the previous one.
  int SendFrame(const AVFrame* frame);
  // Like avcodec_receive_packet: 0 with a packet (pts and duration in kTimeBase),
  // AVERROR(EAGAIN) when a frame is needed, AVERROR_EOF once drained.
  int ReceivePacket(AVPacket* packet);

  // Describes the encoded stream for a muxer's stream. Returns 0 or a negative
  // AVERROR code.
  int FillParameters(AVCodecParameters* parameters) const;

  // The text of the last refusal or failure; empty when there was none.
  const std::string& LastError() const { return lastError_; }

 private:
  struct StateExit {
    void operator()(void* state) const;
  };
  // Upper bound of one encoded frame: the mode byte and 244 speech bits (12.2 kbps).
  static constexpr int kMaxPacketBytes = 32;

  int Fail(int code, const std::string& text);
  // Empty when `frame` is acceptable; otherwise why it is not.
  std::string RefusalOf(const AVFrame& frame) const;

  std::unique_ptr<void, StateExit> state_;
  PacketPtr staging_;  // wraps `encoded_` for the copy into the caller's packet
  int mode_ = 0;
  int bitRateBps_ = 0;
  int64_t nextPts_ = 0;
  bool draining_ = false;
  bool shortFrameSeen_ = false;  // a short frame must be the last one
  bool packetWaiting_ = false;
  std::array<uint8_t, kMaxPacketBytes> encoded_{};
  int encodedBytes_ = 0;
  int64_t encodedPts_ = 0;
  std::string lastError_;
};
