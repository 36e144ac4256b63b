#pragma once
// What the fuzz targets share: the media libraries loaded once and quiet, and the bytes
// of one input as a file that lives in memory only.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/FileDescriptor.h"
#include "media/MediaLibraries.h"
#include "media/UtilLibrary.h"

// Loads the libraries on the first call; ends the process when they cannot be loaded.
inline void LoadQuietLibraries() {
  if (MediaLibrariesLoaded()) return;
  if (!LoadMediaLibraries("", true)) std::abort();
  lavu.av_log_set_level(AV_LOG_QUIET);
}

// `size` bytes in a memory file, reachable by a path while this object lives.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : file_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
    size_t written = 0;
    while (file_.Valid() && written < size) {
      const ssize_t done = ::write(file_.Get(), data + written, size - written);
      if (done <= 0) std::abort();
      written += static_cast<size_t>(done);
    }
    if (!file_.Valid()) std::abort();
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(file_.Get()); }

 private:
  FileDescriptor file_;
};
