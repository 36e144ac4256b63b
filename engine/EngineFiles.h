#pragma once
// The files an engine object opens.

#include <array>
#include <cstdint>
#include <memory>

#include "EngineLimits.h"
#include "MediaPtr.h"

struct InputFile {
  InputContextPtr context;
  int64_t tsOffsetUs = 0;
  std::array<double, MAX_STREAMS> tsScale{};  // per stream; 0 = no scaling asked
};

// Closes an output container: its byte stream (unless the format writes no file of its
// own), then deletes the file when it ended with zero bytes, then frees the context.
struct OutputFileClose {
  void operator()(AVFormatContext* context) const;
};
using OutputFilePtr = std::unique_ptr<AVFormatContext, OutputFileClose>;
