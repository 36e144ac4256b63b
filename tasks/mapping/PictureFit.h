#pragma once
// Where a picture goes in an output frame of another shape. Shapes are width / height as
// shown; sizes are in the frame's stored pixels.

#include <optional>
#include <string>
#include <string_view>

#include "base/SourceVideo.h"

// A picture's place in a frame: its size and the bars around it.
struct PicturePlace {
  int width = 0, height = 0;
  int top = 0, bottom = 0, left = 0, right = 0;

  bool HasBars() const { return top + bottom + left + right != 0; }
};

// Shapes that differ by 1% or less are one shape: a frame rounded to whole pixels, such
// as 720 x 406 for 16:9, takes the picture as it is.
bool SameShape(double a, double b);

// "320x240" as a size; none for any other text.
std::optional<FrameSize> ParseFrameSize(std::string_view text);
std::string FrameSizeOptionText(FrameSize size);

// The picture of shape `pictureShape` as large as it fits inside `frame`, whose pictures
// are shown at `frameShape`, centred between bars. Sizes and bars are even numbers of
// pixels, as the engine wants them; the picture is at least 2 x 2.
PicturePlace FitInside(double pictureShape, FrameSize frame, double frameShape);

// A frame of `height` rows (one fewer where that is odd) that shows a picture of `shape`
// in square pixels: its width is the shape times the rows, rounded to an even number.
FrameSize SquarePixelFrame(double shape, int height);

// A frame named by its long and its short side, turned to stand like a picture of
// `pictureShape`: a portrait picture gets a portrait frame. A square picture, or one of
// unknown shape, leaves the frame as named.
FrameSize OrientedLike(FrameSize frame, double pictureShape);
