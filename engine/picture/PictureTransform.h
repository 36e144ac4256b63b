#pragma once
// Turning a picture upright as its stream's display matrix asks (see DisplayMatrix.h).

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "media/DisplayMatrix.h"

// Whether pictures of `format` can be turned: planes of whole 8- or 16-bit samples,
// chroma sub-sampled alike across and down.
bool CanTransform(AVPixelFormat format);
// Turns `source` into `target` (of the same format, sides swapped where the transform
// says). False for a format CanTransform refuses or sizes that do not fit.
bool TransformPicture(const AVFrame& source, AVFrame& target, const DisplayTransform& transform);
