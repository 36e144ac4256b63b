#pragma once
// The muxing of one output file: its header, its packets interleaved across its
// streams, its trailer and its last bytes; and the time its positions count from.
// Writes into the engine's output file record; lives on the thread that runs the
// outputs, for the length of one run.

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
}

#include "engine/Engine.h"
#include "engine/files/EngineFiles.h"

// The failure of a write to `output` (`result` the library's code): the system's reason
// where the file refused the bytes, else the muxer's refusal with the library's text.
FFMpegException WriteFailure(const OutputFile& output, int result);

class MuxStage {
 public:
  // `output` stays the engine's; `index` is its place among the outputs, for messages.
  void Init(OutputFile& output, int index);
  // Throws FFMpegException when the muxer refuses the streams' parameters.
  void WriteHeader();
  // Writes `packet`, whose stream index and time stamps are the output stream's, and
  // takes its reference. A decoding stamp that does not go forward is moved just past
  // the stream's last one, so that no muxer refuses it. Throws the WriteFailure.
  void Process(AVPacket* packet);
  // Writes the trailer; throws the WriteFailure.
  void Flush();
  // Writes the file to its end: a file whose last bytes the system refused is no output.
  // Throws the WriteFailure.
  void Close();

  // Positions count from the earliest time noted for the file, so that its own length
  // is what limits and reports see, whatever its stamps started at.
  void NoteTime(double seconds);
  // `seconds` from the file's start; 0 until a time is noted.
  double SinceStart(double seconds) const;
  // Bytes written so far, as of the last packet; callable from any thread.
  int64_t WrittenBytes() const { return writtenBytes_.load(std::memory_order_relaxed); }

 private:
  // Moves `packet`'s stamps past its stream's last decoding stamp where they are not.
  void KeepStampsGoing(AVPacket* packet);

  OutputFile* output_ = nullptr;
  int index_ = 0;
  std::vector<int64_t> lastDts_;  // per stream of the file; read and written by the muxing thread
  // Noted by the threads that encode and that mux alike.
  std::atomic<double> startS_{std::numeric_limits<double>::infinity()};
  std::atomic<int64_t> writtenBytes_{0};
};
