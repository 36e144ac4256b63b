#pragma once
// The demuxing of one input file: its packets, read one at a time, with their stamps
// moved by the file's and the stream's offsets and scales and by the discontinuities
// found on the way. Lives on the thread that runs the input, for the length of one run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include "engine/files/EngineFiles.h"
#include "media/MediaPtr.h"

struct DemuxSettings {
  bool copyTimestamps = false;  // stamps as read, no discontinuity handling
  int64_t discontinuityThresholdUs = 0;
  bool dump = false;     // every packet read into the dump lines
  bool hexDump = false;  // with its payload
};

class DemuxStage {
 public:
  using LineSink = std::function<void(const std::string&)>;

  // `input` stays the engine's: its offset moves with the discontinuities found. It is
  // input `fileIndex` of the run, whose streams are the run's from `firstStream` on.
  // `detail` gets the lines of what the stamps needed, `dump` the packet dumps; either
  // may be null. Throws FFMpegException when no packet can be had.
  void Init(InputFile& input, int fileIndex, int firstStream, const DemuxSettings& settings,
            LineSink detail, LineSink dump);
  // The file's next packet, its stamps as read, valid until the next call; null once
  // the file has ended (or cannot be read further).
  AVPacket* Process();
  // Moves the stamps of `packet`, read from this file, to the run's timeline. Where the
  // run stands in the packet's stream, in microseconds: `nextPtsUs` the stamp it expects
  // next (none before the stream's first packet), `ptsUs` the one it last took, and
  // `shiftUs` the stream's own correction on top of its file's offset, which moves
  // where the stream starts far from its file.
  void CorrectTimestamps(AVPacket* packet, int64_t nextPtsUs, int64_t ptsUs, int64_t& shiftUs);
  void Close() { packet_.reset(); }

  bool Ended() const { return ended_; }
  // Why the file ended before its content did ("the input ends early: 0:30 of 1:00
  // read"), or empty: the reading ended well before the length its header gives, or a
  // read failed in a file whose header gives none.
  std::string EndedEarly() const;
  int FirstStream() const { return firstStream_; }
  int StreamCount() const { return streamCount_; }

 private:
  void Dump(const AVPacket& packet) const;
  // Notes how far into the file `packet` reaches.
  void NoteReadEnd(const AVPacket& packet);
  // The latest corrected stamp of the file's picture and sound streams but `stream`, or
  // none.
  int64_t OthersLatestUs(int stream) const;
  // Whether the corrected `stampUs` lies within the length the file's header gives.
  bool WithinHeader(int64_t stampUs) const;
  // The file's own start on the corrected time line, before any content skipped.
  int64_t FileStartUs() const;

  InputFile* input_ = nullptr;
  int fileIndex_ = 0;
  int firstStream_ = 0;
  int streamCount_ = 0;
  DemuxSettings settings_;
  LineSink detail_;
  LineSink dump_;
  PacketPtr packet_;
  bool ended_ = false;
  int readError_ = 0;                    // what ended the reading, if not the file's end
  int64_t readEndUs_ = AV_NOPTS_VALUE;   // the furthest any packet read reaches, as stamped
  int64_t positionUs_ = AV_NOPTS_VALUE;  // latest corrected time stamp read, microseconds
  std::vector<int64_t> latestUs_;        // the same, per picture and sound stream of the file
  int64_t declaredUs_ = AV_NOPTS_VALUE;  // the length the header gives (DeclaredLengthUs)
};
