#pragma once
// The encoding of one output stream: opens its encoder (a libavcodec encoder or the
// AMR-NB adapter), handles the two-pass statistics files, takes frames and gives packets
// in the stream's time base, keeps what the encoder said of its last picture, and closes
// the encoder again. Set up and opened on the thread that runs the engine object; frames
// may come from the encoding thread; lives for the length of one run.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/codecs/amrnb/AmrNbEncoder.h"
#include "media/MediaPtr.h"

class OpenCodecs;

// What the encoder said of its last picture, and the error sums of the run.
struct CodedPictureStats {
  float quality = 0;  // in quantiser units
  int pictureType = 0;
  uint64_t error[3] = {};
  uint64_t errorSum[3] = {};
};

// The stream an encode stage works for.
struct EncoderSetup {
  AVCodecContext* context = nullptr;  // the stream's settings; stays the engine's
  AVStream* stream = nullptr;         // whose time base the muxer may still change
  bool amrNbAdapter = false;          // encoded by the adapter: the context only describes
  int fileIndex = 0, index = 0;       // the stream's place, for messages
  int position = 0;                   // among the run's output streams: names its statistics
  std::string passLogPrefix;          // of the two-pass statistics files; empty: the default
};

class EncodeStage {
 public:
  using LineSink = std::function<void(const std::string&)>;

  EncodeStage() = default;
  EncodeStage(const EncodeStage&) = delete;
  EncodeStage& operator=(const EncodeStage&) = delete;
  ~EncodeStage() { Close(); }

  // Takes the stream; a first pass creates the statistics file it writes, a second pass
  // reads the statistics into the encoder's settings. Throws FFMpegException.
  void Init(const EncoderSetup& setup);
  // Opens the encoder with up to `threads` threads, through `codecs`; `detail` (may be
  // null) gets what the open decided. Throws the stream's open failure.
  void Open(OpenCodecs& codecs, int threads, const LineSink& detail);

  // Sends `frame` (null: drain) and hands every packet that comes out to `sink`, which
  // may keep a reference but not the packet itself. Returns the size of the last
  // packet, 0 for none. Throws FFMpegException when the encoder fails.
  template <class Sink>
  int Process(const AVFrame* frame, Sink&& sink) {
    // An encoder that took nothing has nothing to give: SVT-AV1 would wait for ever for
    // the pictures of the stream it is told to end.
    if (frame == nullptr && !fed_) return 0;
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
  // Closes the encoder and lets go of the adapter, the statistics file and the
  // statistics read; the context stays the engine's. Safe to call more than once.
  void Close();
  // Leaves the encoder to a call into it that may never return (see EncodeThread):
  // forgets it unclosed and hands over what that call may still write into (its packet,
  // the adapter), to be kept until it returns. Close then closes nothing.
  std::shared_ptr<void> GiveUp();

  bool Adapter() const { return adapter_ != nullptr; }
  // Whether the encoder (or the adapter) takes a last frame shorter than the others.
  bool TakesShortLastFrame() const;
  AVRational TimeBase() const;  // of the frames it takes
  // A copy, as the encoding may run on another thread.
  CodedPictureStats Stats() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
  }

 private:
  using StatsFile = std::unique_ptr<FILE, int (*)(FILE*)>;

  void ReadStatistics(const std::string& name);
  void OpenAdapter();
  void OpenCodec(OpenCodecs& codecs, int threads, const LineSink& detail);
  [[noreturn]] void OpenFailure() const;
  void Send(const AVFrame* frame);
  // The next packet, in the stream's time base, or null when the encoder needs a frame
  // or has drained.
  AVPacket* Receive();
  void Release();
  void NoteQuality(const AVPacket& packet);

  EncoderSetup setup_;
  OpenCodecs* codecs_ = nullptr;  // set while the encoder is open
  std::unique_ptr<AmrNbEncoder> adapter_;
  std::string failure_;  // the text of the exception an encoding failure throws
  PacketPtr packet_;
  mutable std::mutex statsMutex_;
  CodedPictureStats stats_;  // guarded by statsMutex_
  StatsFile statsFile_{nullptr, nullptr};
  bool fed_ = false;  // a frame was sent
};
