#pragma once
// What an engine object hands to the run it starts: its files, its options, its stop
// request, its log and handlers, and the registry of the codecs the run opens. The
// object outlives the run; the run changes nothing of it but the files it works on.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/Engine.h"
#include "engine/files/EngineFiles.h"
#include "engine/options/EngineOptions.h"

class OpenCodecs;
class THookChain;

// The values of one progress report.
struct RunProgress {
  int frameNumber = -1;
  int framesPerSecond = -1;
  int currentDurationMs = 0;
  float quality = -1;
  float bitRateKbps = 0;
  int64_t currentSizeBytes = 0;
  int totalOutputDurationMs = -1;
};

struct RunContext {
  std::vector<InputFile>& inputs;
  std::vector<OutputFile>& outputs;
  const EngineOptions& options;
  OpenCodecs& codecs;
  const std::atomic<bool>& stopRequested;

  // A safe point of the worker: holds it while the task is paused.
  std::function<void()> pausePoint;
  // The engine's log (after the pause point); null when nobody reads it.
  std::function<void(int level, const std::string& text)> log;
  // The application's handlers (after the pause point); null where it has none.
  std::function<void(const RunProgress& progress)> progress;
  std::function<void(int64_t ptsUs, THookAction& action)> beforeHook;
  std::function<void(THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                     bool& stopHook)>
      customHook;
  const THookChain& hookChain;  // video hook modules added with "vhook"
  const std::vector<THookRange>& hookRanges;
  // Gives a decoder the options set by name that decoders of its kind take.
  std::function<void(AVCodecContext* decoder)> decoderOptions;

  int scalerFlags;   // as set by name, else the object's own
  int codecThreads;  // each codec may use, where it threads at all
  StageOverlap overlap;
  int64_t progressIntervalUs;
  const std::atomic<int>& totalOutputDurationMs;  // what progress reports give as the whole
};
