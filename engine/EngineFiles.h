#pragma once
// The files an engine object opens, and the output streams it creates in them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "EngineLimits.h"
#include "LocalInput.h"
#include "MediaPtr.h"

struct InputFile {
  LocalInput source;
  AVFormatContext* Context() const { return source.Context(); }
  int64_t tsOffsetUs = 0;
  int64_t startUs = 0;  // where the file's stamps start once offset, microseconds
  std::array<double, MAX_STREAMS> tsScale{};  // per stream; 0 = no scaling asked
};

// Closes an output container: its byte stream (unless the format writes no file of its
// own), then deletes the file when it ended with zero bytes, then frees the context.
struct OutputFileClose {
  void operator()(AVFormatContext* context) const;
};
using OutputFilePtr = std::unique_ptr<AVFormatContext, OutputFileClose>;

// One stream of an output file as the options made it, before the run opens its encoder.
struct OutputStreamSetup {
  AVStream* stream = nullptr;  // owned by the container
  CodecContextPtr codec;       // encoder settings (also the copy target's parameters)
  bool streamCopy = false;
  bool amrNbAdapter = false;  // encoded by the AMR-NB adapter, not by libavcodec
  float quality = 0;          // the stream's fixed quality, when asked
};

struct OutputFile {
  OutputFilePtr context;
  std::vector<OutputStreamSetup> streams;
  DictionaryPtr muxerOptions;  // options of the chosen muxer, given when the header is written
};
