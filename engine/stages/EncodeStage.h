#pragma once
// The encoding of one output stream: frames in, packets in the stream's time base out,
// through a libavcodec encoder or the AMR-NB adapter. Keeps what the encoder said of its
// last picture and writes the two-pass statistics. Lives on the thread that runs the
// stream's output, for the length of one run.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/codecs/amrnb/AmrNbEncoder.h"
#include "media/MediaPtr.h"

// What the encoder said of its last picture, and the error sums of the run.
struct CodedPictureStats {
  float quality = 0;  // in quantiser units
  int pictureType = 0;
  uint64_t error[3] = {};
  uint64_t errorSum[3] = {};
};

class EncodeStage {
 public:
  using StatsFile = std::unique_ptr<FILE, int (*)(FILE*)>;

  // Where the first pass writes the encoder's statistics; before Init.
  void KeepStatistics(StatsFile file) { statsFile_ = std::move(file); }
  // Takes the opened `context`, or, with an `adapter`, the adapter in its place (the
  // context then only describes the stream), and the stream the packets are for, whose
  // time base the muxer may still change. `failure` is the text of the exception an
  // encoding failure throws. Throws FFMpegException when no packet can be had.
  void Init(AVCodecContext* context, std::unique_ptr<AmrNbEncoder> adapter, const AVStream* stream,
            std::string failure);

  // Sends `frame` (null: drain) and hands every packet that comes out to `sink`, which
  // may keep a reference but not the packet itself. Returns the size of the last
  // packet, 0 for none. Throws FFMpegException when the encoder fails.
  template <class Sink>
  int Process(const AVFrame* frame, Sink&& sink) {
    Send(frame);
    int lastSize = 0;
    while (AVPacket* packet = Receive()) {
      lastSize = packet->size;
      sink(packet);
      Release();
    }
    return lastSize;
  }
  template <class Sink>
  int Flush(Sink&& sink) {
    return Process(nullptr, sink);
  }
  // Lets go of the adapter and the statistics file; the context belongs to the engine.
  void Close();

  bool Adapter() const { return adapter_ != nullptr; }
  AVRational TimeBase() const;  // of the frames it takes
  // A copy, as the encoding may run on another thread.
  CodedPictureStats Stats() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
  }

 private:
  void Send(const AVFrame* frame);
  // The next packet, in the stream's time base, or null when the encoder needs a frame
  // or has drained.
  AVPacket* Receive();
  void Release();
  void NoteQuality(const AVPacket& packet);

  AVCodecContext* context_ = nullptr;
  std::unique_ptr<AmrNbEncoder> adapter_;
  const AVStream* stream_ = nullptr;
  std::string failure_;
  PacketPtr packet_;
  mutable std::mutex statsMutex_;
  CodedPictureStats stats_;  // guarded by statsMutex_
  StatsFile statsFile_{nullptr, nullptr};
};
