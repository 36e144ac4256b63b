#pragma once
// What a run needs of an input stream before it sets anything up for it. A damaged file
// can leave a stream without a codec, a picture size, a pixel format or a sample rate;
// such a stream must never reach a decoder, a scaler or a resampler.

#include <string>

#include "engine/base/EngineLimits.h"

extern "C" {
#include <libavformat/avformat.h>
}

// Why `stream` cannot feed an output, or empty when it can. Decoding needs a decoder and
// a known picture size and pixel format (video) or sample rate, channel count and
// sample format (audio); a copy needs a known codec. Both need a time base.
std::string StreamProblem(const AVStream& stream, bool copy);

// True for a frame rate a real video stream can have (FrameRate::Sane).
bool SaneFrameRate(AVRational rate);
// True for a rate a source's pictures come at (FrameRate::SourceLike): what a decoder
// or header names is taken only then.
bool SourceLikeFrameRate(AVRational rate);

// The rate `stream`'s pictures come at, as SourceFrameRate gives it for its base and
// average rates; {0, 0} when neither is sane.
AVRational StreamFrameRate(const AVStream& stream);
