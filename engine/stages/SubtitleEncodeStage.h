#pragma once
// The encoding of one subtitle stream: decoded subtitles in, packets in the stream's time
// base out. Owns its buffer and its packet; lives on the thread that runs the engine
// object, for the length of one run.

#include <cstdint>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/MediaPtr.h"

class SubtitleEncodeStage {
 public:
  // `encoder` (opened) and `stream` stay the engine's. Throws FFMpegException when no
  // packet can be had.
  void Init(AVCodecContext* encoder, const AVStream* stream);
  // Encodes `subtitle`, shown from `pts` in `timeBase`, and hands the packets (one, or
  // two for DVB: its start and its end) to `sink`, which may keep a reference. Throws
  // FFMpegException when the encoder fails.
  void Process(const AVSubtitle& subtitle, int64_t pts, AVRational timeBase,
               const std::function<void(AVPacket*)>& sink);

 private:
  AVCodecContext* encoder_ = nullptr;
  const AVStream* stream_ = nullptr;
  std::vector<uint8_t> buffer_;
  PacketPtr packet_;
};
