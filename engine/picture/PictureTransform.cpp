/*
 * Rotates or mirrors each plane of a picture by mapping every source sample through the integer
 * coefficients a, b, c, d of a DisplayTransform. CanTransform admits only formats whose samples
 * are whole 1- or 2-byte units sharing one chroma shift. That lets TransformPicture move samples
 * as uint8_t or uint16_t, plane by plane, into a target whose sides are already swapped where the
 * transform says. TransformPlane walks the source in tiles and writes each sample at its mapped
 * position.
 */
#include "engine/picture/PictureTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/UtilLibrary.h"

namespace {

// Square blocks copied at a time: a turned row is written down a column.
constexpr int kBlock = 32;

// Turns one plane of `width` by `height` samples of `bytes` each.
template <class Sample>
void TransformPlane(const uint8_t* source, int sourceStride, uint8_t* target, int targetStride,
                    int width, int height, const DisplayTransform& t) {
  const int targetWidth = t.SwapsSides() ? height : width;
  const int targetHeight = t.SwapsSides() ? width : height;
  // Where the stored picture's origin lands, so that every point falls inside.
  const int originX = (t.a < 0 ? targetWidth - 1 : 0) + (t.c < 0 ? targetWidth - 1 : 0);
  const int originY = (t.b < 0 ? targetHeight - 1 : 0) + (t.d < 0 ? targetHeight - 1 : 0);
  for (int y0 = 0; y0 < height; y0 += kBlock) {
    for (int x0 = 0; x0 < width; x0 += kBlock) {
      const int yEnd = std::min(height, y0 + kBlock), xEnd = std::min(width, x0 + kBlock);
      for (int y = y0; y < yEnd; ++y) {
        const auto* row =
            reinterpret_cast<const Sample*>(source + static_cast<ptrdiff_t>(y) * sourceStride);
        for (int x = x0; x < xEnd; ++x) {
          const int tx = originX + t.a * x + t.c * y;
          const int ty = originY + t.b * x + t.d * y;
          reinterpret_cast<Sample*>(target + static_cast<ptrdiff_t>(ty) * targetStride)[tx] =
              row[x];
        }
      }
    }
  }
}

}  // namespace

bool CanTransform(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(format);
  // The chroma shifts must be equal across and down, since swapping sides would otherwise put a
  // horizontally sub-sampled plane where a vertically sub-sampled one belongs; TransformPicture
  // uses log2_chroma_w for both directions.
  if (d == nullptr || d->log2_chroma_w != d->log2_chroma_h ||
      (d->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL)))
    return false;
  if (d->nb_components > 1 && !(d->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
  for (int c = 0; c < d->nb_components; ++c) {
    const int bytes = d->comp[c].step;
    // Each component must fill its own step starting at bit 0 of the unit: a 10-bit sample has
    // step 2, and (10 + 0 + 7) / 8 = 2 bytes.
    if ((bytes != 1 && bytes != 2) || d->comp[c].offset != 0 || d->comp[c].shift > 8 ||
        (d->comp[c].depth + d->comp[c].shift + 7) / 8 != bytes)
      return false;
  }
  return true;
}

bool TransformPicture(const AVFrame& source, AVFrame& target, const DisplayTransform& t) {
  const auto format = static_cast<AVPixelFormat>(source.format);
  if (target.format != source.format || !CanTransform(format)) return false;
  const int width = t.SwapsSides() ? source.height : source.width;
  const int height = t.SwapsSides() ? source.width : source.height;
  if (target.width != width || target.height != height) return false;
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(format);
  int planes = 0;
  for (int c = 0; c < d->nb_components; ++c) planes = std::max(planes, d->comp[c].plane + 1);
  for (int p = 0; p < planes; ++p) {
    // The chroma planes of sub-sampled formats: the same sub-sampling either way.
    const bool chroma = (p == 1 || p == 2) && d->nb_components >= 3;
    const int shift = chroma ? d->log2_chroma_w : 0;
    const int planeWidth = -((-source.width) >> shift);
    const int planeHeight = -((-source.height) >> shift);
    int bytes = 1;
    for (int c = 0; c < d->nb_components; ++c) {
      if (d->comp[c].plane == p) bytes = d->comp[c].step;
    }
    if (bytes == 1) {
      TransformPlane<uint8_t>(source.data[p], source.linesize[p], target.data[p],
                              target.linesize[p], planeWidth, planeHeight, t);
    } else {
      TransformPlane<uint16_t>(source.data[p], source.linesize[p], target.data[p],
                               target.linesize[p], planeWidth, planeHeight, t);
    }
  }
  return true;
}
