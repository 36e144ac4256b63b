#pragma once
// How a stream's stored pictures are turned to be shown upright: the quarter turns and
// mirrors of its display matrix (phones store portrait video lying on its side).

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

// Maps a stored picture's point (x, y) (y down) to the shown one's: x' = a x + c y and
// y' = b x + d y, moved back into the picture. Each of a, b, c, d is -1, 0 or 1.
struct DisplayTransform {
  int a = 1, b = 0, c = 0, d = 1;

  bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  // Whether width and height change places.
  bool SwapsSides() const { return a == 0; }
  // The clockwise turn, in degrees (0, 90, 180, 270), after any mirror of the stored
  // picture's left and right.
  int ClockwiseDegrees() const;
  bool Mirrors() const { return a * d - b * c < 0; }
  bool operator==(const DisplayTransform&) const = default;
};

// The transform of a display matrix (nine 32-bit values as the containers store them);
// the identity for a null matrix, or one that is not quarter turns and mirrors.
DisplayTransform TransformOfMatrix(const int32_t* matrix);
// The display matrix of a transform, for a stored picture of `width` by `height`.
void MatrixOfTransform(const DisplayTransform& transform, int width, int height, int32_t matrix[9]);

// How `stream`'s stored pictures are turned to be shown upright.
DisplayTransform StreamTransform(const AVStream& stream);
