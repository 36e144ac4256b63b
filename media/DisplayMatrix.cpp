#include "media/DisplayMatrix.h"

#include <cstdlib>

#include "media/FormatLibrary.h"

namespace {

constexpr int kUnit = 1 << 16;  // 1.0 in the matrix's 16.16 fixed point

int Sign(int32_t value) { return value > kUnit / 2 ? 1 : value < -kUnit / 2 ? -1 : 0; }

}  // namespace

int DisplayTransform::ClockwiseDegrees() const {
  // The turn that takes the stored picture's x axis to where the shown one has it,
  // after mirroring left and right where the transform mirrors.
  const int ax = Mirrors() ? -a : a, bx = Mirrors() ? -b : b;
  if (ax == 1) return 0;
  if (bx == 1) return 90;
  if (ax == -1) return 180;
  return 270;
}

DisplayTransform TransformOfMatrix(const int32_t* matrix) {
  if (matrix == nullptr) return {};
  const DisplayTransform t{Sign(matrix[0]), Sign(matrix[1]), Sign(matrix[3]), Sign(matrix[4])};
  // Quarter turns and mirrors only: one unit in each row and column.
  const bool quarter = (std::abs(t.a) + std::abs(t.b) == 1) &&
                       (std::abs(t.c) + std::abs(t.d) == 1) && (std::abs(t.a) + std::abs(t.c) == 1);
  return quarter ? t : DisplayTransform{};
}

void MatrixOfTransform(const DisplayTransform& t, int width, int height, int32_t matrix[9]) {
  const int targetWidth = t.SwapsSides() ? height : width;
  const int targetHeight = t.SwapsSides() ? width : height;
  matrix[0] = t.a * kUnit;
  matrix[1] = t.b * kUnit;
  matrix[2] = 0;
  matrix[3] = t.c * kUnit;
  matrix[4] = t.d * kUnit;
  matrix[5] = 0;
  matrix[6] = ((t.a < 0 || t.c < 0) ? targetWidth : 0) * kUnit;
  matrix[7] = ((t.b < 0 || t.d < 0) ? targetHeight : 0) * kUnit;
  matrix[8] = 1 << 30;
}

DisplayTransform StreamTransform(const AVStream& stream) {
  constexpr size_t kMatrixBytes = 9 * sizeof(int32_t);
  size_t size = 0;
  const uint8_t* matrix = lavf.av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  return size >= kMatrixBytes ? TransformOfMatrix(reinterpret_cast<const int32_t*>(matrix))
                              : DisplayTransform{};
}
