/*
 * Places pictures in output frames: shapes are compared within a tolerance, and sizes are read
 * from and written as "WxH". FitInside shrinks one side through EvenWithin and shares the rest out
 * as bars through Split, so every size and bar stays even.
 */
#include "tasks/mapping/PictureFit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

constexpr double kShapeTolerance = 0.01;
constexpr int kSmallestSide = 2;

// The nearest even number, at least kSmallestSide and at most `limit`.
int EvenWithin(double value, int limit) {
  // Halving before rounding gives an even result: 641 gives 320.5, rounded to 321, doubled to 642.
  const int even = 2 * static_cast<int>(std::lround(value / 2));
  // The max keeps the upper bound at least 2, as clamp needs its bounds in order.
  return std::clamp(even, kSmallestSide, std::max(limit, kSmallestSide));
}

// Half the bars on each side, the first side's share even; the second takes the rest.
std::pair<int, int> Split(int bars) {
  // Rounds the first share down to an even number: 10 bars give 4 and 6, and 8 bars give 4 and 4.
  const int first = bars / 4 * 2;
  return {first, bars - first};
}

std::optional<int> Positive(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

bool SameShape(double a, double b) {
  if (!(a > 0) || !(b > 0)) return false;
  return std::fabs(a / b - 1) <= kShapeTolerance;
}

std::optional<FrameSize> ParseFrameSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Positive(text.substr(0, x));
  const auto height = Positive(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

std::string FrameSizeOptionText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

PicturePlace FitInside(double pictureShape, FrameSize frame, double frameShape) {
  PicturePlace place{.width = frame.width, .height = frame.height};
  // A 4:3 picture in a 1920x1080 frame shown at 16:9 keeps the height and gets width 1440, leaving
  // 480 columns split 240 and 240.
  if (pictureShape < frameShape) {
    place.width = EvenWithin(frame.width * pictureShape / frameShape, frame.width);
  } else {
    place.height = EvenWithin(frame.height * frameShape / pictureShape, frame.height);
  }
  std::tie(place.left, place.right) = Split(frame.width - place.width);
  std::tie(place.top, place.bottom) = Split(frame.height - place.height);
  return place;
}

FrameSize SquarePixelFrame(double shape, int height) {
  // Frame sizes are even: an odd source keeps one row fewer.
  const int rows = EvenWithin(height - height % 2, INT32_MAX / 2);
  return {EvenWithin(shape * rows, INT32_MAX / 2), rows};
}

FrameSize OrientedLike(FrameSize frame, double pictureShape) {
  if (!(pictureShape > 0) || SameShape(pictureShape, 1)) return frame;
  const bool portrait = pictureShape < 1;
  // A frame already standing the picture's way is returned as named; a square frame counts as
  // landscape here.
  if (portrait == (frame.height > frame.width)) return frame;
  return {frame.height, frame.width};
}
