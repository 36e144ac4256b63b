// The engine's input path on arbitrary bytes: opening, the run's set-up and the first
// few hundred packets, converted by cheap encoders (scaled raw pictures, resampled PCM)
// or copied, into a muxer that writes nothing.

#include "engine/object/FFmpegParts.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// Enough packets to pass the set-up, the first key frames and the sync decisions.
constexpr const char* kLimits[][2] = {{"vframes", "150"}, {"aframes", "300"}, {"t", "8"}};
constexpr const char* kConvert[][2] = {{"vcodec", "rawvideo"}, {"s", "64x48"},
                                       {"pix_fmt", "yuv420p"}, {"acodec", "pcm_s16le"},
                                       {"ar", "8000"},         {"ac", "1"}};
constexpr const char* kCopy[][2] = {{"vcodec", "copy"}, {"acodec", "copy"}};

template <size_t N>
void Apply(TCustomFFmpeg& engine, const char* const (&options)[N][2]) {
  for (const auto& option : options) engine.HandleOption(option[0], option[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadQuietLibraries();
  const MemoryFile file(data, size);
  TFFmpeg engine;
  engine.ResetEngine();
  engine.SetLogLevel(-1);
  lavu.av_log_set_level(AV_LOG_QUIET);
  if (!engine.OpenInput(file.Path())) return 0;
  Apply(engine, kLimits);
  // The input's length picks the path, so that both keep being explored.
  if (size % 2 == 0) {
    Apply(engine, kConvert);
  } else {
    Apply(engine, kCopy);
  }
  engine.HandleOption("f", "null");
  if (!engine.OpenOutput("fuzz-output")) return 0;
  engine.Start(false);
  return 0;
}
