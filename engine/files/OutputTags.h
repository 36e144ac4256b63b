#pragma once
// The tags an output file is written with, made fit for every container: sources and
// options may hand over any bytes of any length, while several containers store a tag's
// length in 16 bits (FLV, RealMedia, ASF in UTF-16, where a longer one wraps and the
// next fields are read from inside it) and some take UTF-8 only (Vorbis comments, MP4).

extern "C" {
#include <libavformat/avformat.h>
}

// The longest tag written, in bytes of UTF-8: in UTF-16, with its terminator, it still
// fits a 16-bit length. Far more than any title or comment a player shows.
inline constexpr size_t kMaxTagBytes = 32000;

// Makes every tag of `output` (its own, its streams', chapters' and programs') valid
// UTF-8 of at most kMaxTagBytes, cut on a character. Tags that are so already stay as
// they are, in their order. Call before the header is written; throws FFMpegException
// when memory runs out.
void FitOutputTags(AVFormatContext& output);
