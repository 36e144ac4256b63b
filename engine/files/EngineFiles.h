#pragma once
// The files an engine object opens, and the output streams it creates in them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EngineLimits.h"
#include "engine/files/OutputTarget.h"
#include "media/LocalInput.h"
#include "media/MediaPtr.h"

struct InputFile {
  std::string name;  // as given (a script's name for a script input)
  LocalInput source;
  AVFormatContext* Context() const { return source.Context(); }
  // What the system says of the files read: the media file, and the script naming it.
  struct stat media {
  }, script{};
  int64_t tsOffsetUs = 0;
  int64_t startUs = 0;         // where the file's stamps start once offset, microseconds
  int64_t skippedUs = 0;       // of the file's content before its start ("ss")
  bool rateEmulation = false;  // read no faster than its stamps go ("re")
  std::array<double, MAX_STREAMS> tsScale{};  // per stream; 0 = no scaling asked
};

// One stream of an output file as the options made it, before the run opens its encoder.
struct OutputStreamSetup {
  AVStream* stream = nullptr;  // owned by the container
  CodecContextPtr codec;       // encoder settings (also the copy target's parameters)
  bool streamCopy = false;
  bool amrNbAdapter = false;  // encoded by the AMR-NB adapter, not by libavcodec
  float quality = 0;          // the stream's fixed quality, when asked
};

struct OutputFile {
  std::string name;  // the target's name, as given
  OutputRules rules;
  // Null for formats that write files of their own (and none for the container).
  std::unique_ptr<OutputTarget> target;
  FormatContextPtr context;  // after the target: freed before the stream it writes to
  std::vector<OutputStreamSetup> streams;
  DictionaryPtr muxerOptions;  // options of the chosen muxer, given when the header is written
  int64_t packetsWritten = 0;  // by the run, over all its streams
  double writtenSeconds = 0;   // the length of what the run wrote, once it closed down
};
