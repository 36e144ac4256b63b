#pragma once
// The engine counts verbosity as the option "v" always did: -1 quiet, 0 problems,
// 1 information, 2 and 3 detail. The media libraries count in their own steps.

extern "C" {
#include <libavutil/log.h>
}

// The library log level that shows what `verbosity` asks for.
constexpr int LibraryLogLevel(int verbosity) {
  constexpr int kLevels[] = {AV_LOG_QUIET, AV_LOG_WARNING, AV_LOG_INFO, AV_LOG_DEBUG, AV_LOG_TRACE};
  return verbosity < -1 ? AV_LOG_QUIET : verbosity > 3 ? AV_LOG_TRACE : kLevels[verbosity + 1];
}
