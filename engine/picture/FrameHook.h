#pragma once
// Video hook modules: shared libraries with the entry points "Configure", "Process" and
// "Release" that a run hands every decoded picture to, in chain order.

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

// The picture as the modules see it: four plane pointers and four line sizes.
struct THookPicture {
  uint8_t* data[4];
  int linesize[4];
};

using THookConfigure = int (*)(void** context, int argc, char* argv[]);
using THookProcess = void (*)(void* context, THookPicture* picture, AVPixelFormat format, int width,
                              int height, int64_t ptsUs);
using THookRelease = void (*)(void* context);

// The modules of one engine object; releases every entry when destroyed or cleared.
class THookChain {
 public:
  THookChain() = default;
  ~THookChain() { Clear(); }
  THookChain(const THookChain&) = delete;
  THookChain& operator=(const THookChain&) = delete;

  // Loads `args[0]` (once per process, never unloaded) and configures it with all of
  // `args`. Returns 0, -1 (cannot be loaded), -2 (no arguments or an entry point
  // missing), -22 (Configure failed). Failures are logged to the library log.
  int Add(const std::vector<std::string>& args);
  void Run(THookPicture* picture, AVPixelFormat format, int width, int height, int64_t ptsUs) const;
  void Clear();
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    THookProcess process = nullptr;
    THookRelease release = nullptr;
    void* context = nullptr;
  };
  std::vector<Entry> entries_;
};
