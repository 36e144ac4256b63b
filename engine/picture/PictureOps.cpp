/*
 * Crops and pads planar pictures of 8-bit components by moving plane pointers and filling bytes,
 * without allocating anything. Every entry point checks the format through PlanarDescriptor and
 * needs band offsets that fall on whole chroma samples. Offset shifts each plane's pointer for
 * cropping and for inner views. PadPicture paints the bands and can copy a source inside them.
 * PictureFields records the frame fields a step may alter and writes them back when it is
 * destroyed, which also undoes a CropInPlace made in the meantime.
 */
#include "engine/picture/PictureOps.h"

#include <algorithm>
#include <cstring>

#include "media/UtilLibrary.h"

namespace {

// Planar formats of 8-bit components: what crop and pad handle.
const AVPixFmtDescriptor* PlanarDescriptor(int format) {
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  if (d == nullptr || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) ||
      (d->flags & AV_PIX_FMT_FLAG_BITSTREAM) || (d->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
    return nullptr;
  }
  for (int c = 0; c < d->nb_components; ++c) {
    if (d->comp[c].depth != 8) return nullptr;
  }
  return d;
}

int PlaneCount(const AVPixFmtDescriptor* d) {
  int planes = 0;
  // Several components can share a plane, so the count is the highest plane index plus one:
  // components in planes 0, 1, 2 and 3 give 4.
  for (int c = 0; c < d->nb_components; ++c) planes = std::max(planes, d->comp[c].plane + 1);
  return planes;
}

bool IsChroma(const AVPixFmtDescriptor* d, int plane) {
  // Only planes 1 and 2 of a non-RGB format are sub-sampled; luma, alpha and every RGB plane are
  // full size.
  return !(d->flags & AV_PIX_FMT_FLAG_RGB) && (plane == 1 || plane == 2);
}

bool Offset(AVFrame* view, const AVFrame* source, const AVPixFmtDescriptor* d, int top, int left) {
  // With 4:2:0 (log2 1 each way), top 3 gives 3 & 1 = 1 and is refused because it would split
  // chroma rows; top 4 maps to chroma row 2.
  if ((top & ((1 << d->log2_chroma_h) - 1)) || (left & ((1 << d->log2_chroma_w) - 1))) return false;
  for (int p = 0; p < PlaneCount(d); ++p) {
    const int y = IsChroma(d, p) ? top >> d->log2_chroma_h : top;
    const int x = IsChroma(d, p) ? left >> d->log2_chroma_w : left;
    // Samples are one byte each, so the column x is also the byte offset.
    view->data[p] = source->data[p] + static_cast<ptrdiff_t>(y) * source->linesize[p] + x;
    view->linesize[p] = source->linesize[p];
  }
  return true;
}

// What plane `plane` is painted with: the colour of the component it holds.
uint8_t PlaneValue(const AVPixFmtDescriptor* d, int plane, const PadColour& colour) {
  const std::array<int, 3>& values = (d->flags & AV_PIX_FMT_FLAG_RGB) ? colour.rgb : colour.yuv;
  for (int c = 0; c < d->nb_components; ++c) {
    // The component's index picks Y, U, V or R, G, B; a fourth component, alpha, is painted 255.
    if (d->comp[c].plane == plane) return static_cast<uint8_t>(c < 3 ? values[c] : 255);
  }
  return 0;
}

}  // namespace

bool CropInPlace(AVFrame* frame, int top, int left, int width, int height) {
  const AVPixFmtDescriptor* d = PlanarDescriptor(frame->format);
  if (d == nullptr || !Offset(frame, frame, d, top, left)) return false;
  frame->width = width;
  frame->height = height;
  return true;
}

PictureFields::PictureFields(AVFrame* frame)
    : interlaced(frame->interlaced_frame),
      topFieldFirst(frame->top_field_first),
      frame_(frame),
      width_(frame->width),
      height_(frame->height),
      quality_(frame->quality),
      pts_(frame->pts),
      pictureType_(frame->pict_type) {
  std::copy(std::begin(frame->data), std::end(frame->data), data_.begin());
}

PictureFields::~PictureFields() {
  std::copy(data_.begin(), data_.end(), std::begin(frame_->data));
  frame_->width = width_;
  frame_->height = height_;
  frame_->quality = quality_;
  frame_->pts = pts_;
  frame_->pict_type = pictureType_;
  frame_->interlaced_frame = interlaced;
  frame_->top_field_first = topFieldFirst;
}

bool InnerView(AVFrame* inner, AVFrame* frame, int top, int left, int width, int height) {
  const AVPixFmtDescriptor* d = PlanarDescriptor(frame->format);
  if (d == nullptr || !Offset(inner, frame, d, top, left)) return false;
  inner->format = frame->format;
  inner->width = width;
  inner->height = height;
  return true;
}

bool PadPicture(AVFrame* frame, const AVFrame* source, int top, int bottom, int left, int right,
                const PadColour& colour) {
  const AVPixFmtDescriptor* d = PlanarDescriptor(frame->format);
  if (d == nullptr) return false;
  if (((top | bottom) & ((1 << d->log2_chroma_h) - 1)) ||
      ((left | right) & ((1 << d->log2_chroma_w) - 1))) {
    return false;
  }
  for (int p = 0; p < PlaneCount(d); ++p) {
    const bool chroma = IsChroma(d, p);
    const int sh = chroma ? d->log2_chroma_h : 0, sw = chroma ? d->log2_chroma_w : 0;
    const int width = -((-frame->width) >> sw), height = -((-frame->height) >> sh);
    // Bands are scaled to the plane. At 4:2:0 with frame height 480 and top and bottom 16, the
    // chroma plane has height 240, and its rows 0-7 and 232-239 are painted whole.
    const int t = top >> sh, b = bottom >> sh, l = left >> sw, r = right >> sw;
    const uint8_t value = PlaneValue(d, p, colour);
    uint8_t* plane = frame->data[p];
    const int stride = frame->linesize[p];
    for (int y = 0; y < height; ++y) {
      uint8_t* row = plane + static_cast<ptrdiff_t>(y) * stride;
      if (y < t || y >= height - b) {
        std::memset(row, value, width);
        continue;
      }
      std::memset(row, value, l);
      std::memset(row + width - r, value, r);
      // Source row y - t fills the inner width - l - r bytes; without a source, the inner samples
      // are left as they were.
      if (source != nullptr) {
        std::memcpy(row + l, source->data[p] + static_cast<ptrdiff_t>(y - t) * source->linesize[p],
                    width - l - r);
      }
    }
  }
  return true;
}
