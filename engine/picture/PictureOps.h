#pragma once
// Crop and pad on pictures, which this library generation no longer provides.

extern "C" {
#include <libavutil/frame.h>
}

#include <array>

// Makes `frame` show itself without `top` rows and `left` columns, `width` by
// `height`: no pixels move. False for formats whose planes cannot be offset (packed
// sub-sampled or bitstream formats, bands that split chroma samples).
bool CropInPlace(AVFrame* frame, int top, int left, int width, int height);

// The fields of a picture that an output step may change, put back when it ends.
class PictureFields {
 public:
  explicit PictureFields(AVFrame* frame);
  ~PictureFields();
  PictureFields(const PictureFields&) = delete;
  PictureFields& operator=(const PictureFields&) = delete;
  const int interlaced;
  const int topFieldFirst;

 private:
  AVFrame* frame_;
  std::array<uint8_t*, AV_NUM_DATA_POINTERS> data_;
  int width_, height_, quality_;
  int64_t pts_;
  AVPictureType pictureType_;
};

// Describes the inner part of `frame`, inside the pad bands, as `inner` (no copy).
bool InnerView(AVFrame* inner, AVFrame* frame, int top, int left, int width, int height);

// A pad colour as each kind of picture spells it: Y, U, V and R, G, B.
struct PadColour {
  std::array<int, 3> yuv{16, 128, 128};
  std::array<int, 3> rgb{0, 0, 0};
};

// Paints the pad bands of `frame` (top, bottom, left, right) with `colour`, in the
// components of the frame's format (alpha opaque); with a `source`, also copies it into
// the inner area.
bool PadPicture(AVFrame* frame, const AVFrame* source, int top, int bottom, int left, int right,
                const PadColour& colour);
