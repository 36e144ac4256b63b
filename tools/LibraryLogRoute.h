#pragma once
// While alive, the media libraries' log lines go to a ConsoleOutput as messages (so they
// do not break the progress line) instead of straight to the standard error stream.
// Only lines at or above the libraries' current log level pass. The libraries must be
// loaded; one route at a time.

#include "tools/ConsoleOutput.h"

class LibraryLogRoute {
 public:
  explicit LibraryLogRoute(ConsoleOutput& console);
  ~LibraryLogRoute();
  LibraryLogRoute(const LibraryLogRoute&) = delete;
  LibraryLogRoute& operator=(const LibraryLogRoute&) = delete;
};
