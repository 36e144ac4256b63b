#pragma once
// Whether a muxer needs to seek in its output, asked of the muxer itself.

#include "media/MediaPtr.h"

// Whether the muxer of `prepared`, whose header it refused on an output it cannot seek
// in, takes the same streams and `muxerOptions` on one it can seek in: the header is
// written again, into bytes that are thrown away.
bool MuxerNeedsSeeking(const AVFormatContext& prepared, const AVDictionary* muxerOptions);
