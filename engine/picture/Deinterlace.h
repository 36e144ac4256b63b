#pragma once

extern "C" {
#include <libavutil/frame.h>
}

// Writes a deinterlaced copy of `source` into `target` (same format and size): the top
// field's lines stay, each bottom-field line is rebuilt from its neighbours with the
// vertical filter (-1, 4, 2, 4, -1) / 8. Planar 8-bit YUV and grey only, at least 4
// lines; false otherwise.
bool Deinterlace(AVFrame* target, const AVFrame* source);
