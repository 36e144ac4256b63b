#pragma once
// A stream copied without decoding: its parameters taken over from the source stream,
// and its packets passed on with their stamps in the output stream's time base, from the
// first key frame on. Lives on the thread that runs the engine object, for the length of
// one run.

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/MediaPtr.h"

class StreamCopyStage {
 public:
  // Takes `source`'s parameters into `output` (a stream of a file of `format`); a tag
  // the options asked for (`wantedTag`, 0 for none) stands, else the source's where the
  // format takes it. `fileIndex` and `index` name the source, for messages. Throws
  // FFMpegException.
  void Init(const AVStream* source, AVStream* output, const AVOutputFormat* format,
            uint32_t wantedTag, int fileIndex, int index);
  // The packet to write for `packet`, or null before the first key frame. Its stamps are
  // the output stream's; a packet without a decoding stamp gets `positionUs`. Valid
  // until the next call. Throws FFMpegException when no reference can be had.
  AVPacket* Process(const AVPacket& packet, int64_t positionUs);

 private:
  const AVStream* source_ = nullptr;
  const AVStream* output_ = nullptr;
  bool started_ = false;
  PacketPtr packet_;
};
