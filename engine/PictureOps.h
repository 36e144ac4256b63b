#pragma once
// Crop and pad on pictures, which this library generation no longer provides.

extern "C" {
#include <libavutil/frame.h>
}

#include <array>

// Makes `view` show `source` without `top` rows and `left` columns: no pixels are
// copied, the view refers to the source's buffers. False for formats whose planes
// cannot be offset (packed sub-sampled or bitstream formats, odd bands).
bool CropView(AVFrame* view, const AVFrame* source, int top, int left, int width, int height);

// Describes the inner part of `frame`, inside the pad bands, as `inner` (no copy).
bool InnerView(AVFrame* inner, AVFrame* frame, int top, int left, int width, int height);

// Paints the pad bands of `frame` (top, bottom, left, right) with a YUV colour; with a
// `source`, also copies it into the inner area.
bool PadPicture(AVFrame* frame, const AVFrame* source, int top, int bottom, int left, int right,
                const std::array<int, 3>& yuv);
