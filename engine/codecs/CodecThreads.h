#pragma once
// How many threads the codecs of a run get: the machine's cores, shared among the tasks
// that convert at once (MachineCores and CoreShare in engine/Engine.h), used through the
// libraries' own frame or slice threading.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/Engine.h"

// Gives `context`, about to be opened with `codec`, `threads` threads of the library's
// own threading when the codec has any (an encoder with threads of its own more, to
// cover the waits between them); a codec without stays on one thread. Returns the thread count set.
int ApplyCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads);

// "frame", "slice", "own" or "none": how an opened codec context threads, for the log.
const char* ThreadingName(const AVCodecContext* context, const AVCodec* codec);
