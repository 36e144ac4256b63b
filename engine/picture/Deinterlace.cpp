/*
 * Rebuilds the odd-numbered lines of planar 8-bit YUV and grey pictures from their vertical
 * neighbours and copies the even lines unchanged. Deinterlace finds the format's plane layout in a
 * fixed table and checks that both frames match. It then runs FilterPlane once on each plane, at
 * that plane's own size.
 */
#include "engine/picture/Deinterlace.h"

#include <algorithm>

namespace {

struct Layout {
  AVPixelFormat format;
  int planes;
  int chromaShiftW, chromaShiftH;
};

// Chroma shifts are the log2 of the sub-sampling: 4:2:0 halves both sides (1, 1), and 4:1:1
// quarters only the width (2, 0).
constexpr Layout kLayouts[] = {
    {AV_PIX_FMT_YUV420P, 3, 1, 1},  {AV_PIX_FMT_YUVJ420P, 3, 1, 1}, {AV_PIX_FMT_YUV422P, 3, 1, 0},
    {AV_PIX_FMT_YUVJ422P, 3, 1, 0}, {AV_PIX_FMT_YUV444P, 3, 0, 0},  {AV_PIX_FMT_YUVJ444P, 3, 0, 0},
    {AV_PIX_FMT_YUV411P, 3, 2, 0},  {AV_PIX_FMT_GRAY8, 1, 0, 0},
};

uint8_t Clip(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void FilterPlane(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int width,
                 int height) {
  auto row = [&](int y) { return src + static_cast<ptrdiff_t>(y) * srcStride; };
  for (int y = 0; y < height; ++y) {
    // At the picture's edges a missing line is stood in for by the nearest line of the
    // same field.
    const uint8_t* c = row(y);
    const uint8_t* m1 = row(y - 1 >= 0 ? y - 1 : y + 1);
    const uint8_t* p1 = row(y + 1 < height ? y + 1 : y - 1);
    const uint8_t* m2 = y - 2 >= 0 ? row(y - 2) : c;
    const uint8_t* p2 = y + 2 < height ? row(y + 2) : c;
    uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    if (y % 2 == 0) {  // the top field stays as it is
      std::copy(c, c + width, out);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      // The taps sum to 8 and the +4 rounds the result. Negative taps can overshoot, so Clip keeps
      // it within 0..255. With every line at 100: (-100 + 400 + 200 + 400 - 100 + 4) >> 3 = 100.
      out[x] = Clip((-m2[x] + 4 * m1[x] + 2 * c[x] + 4 * p1[x] - p2[x] + 4) >> 3);
    }
  }
}

}  // namespace

bool Deinterlace(AVFrame* target, const AVFrame* source) {
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts) {
    if (l.format == source->format) layout = &l;
  }
  if (layout == nullptr || source->height < 4 || target->format != source->format ||
      target->width != source->width || target->height != source->height) {
    return false;
  }
  for (int p = 0; p < layout->planes; ++p) {
    // This is the luma size divided by the chroma factor, rounded up. A width of 5 with shift 1
    // gives -((-5) >> 1) = 3, so the last odd column keeps a chroma sample.
    const int w = p == 0 ? source->width : -((-source->width) >> layout->chromaShiftW);
    const int h = p == 0 ? source->height : -((-source->height) >> layout->chromaShiftH);
    FilterPlane(target->data[p], target->linesize[p], source->data[p], source->linesize[p], w, h);
  }
  return true;
}
