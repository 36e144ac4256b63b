#pragma once
// Arithmetic on time stamps and positions that come from files: values may be anything a
// damaged or hostile file holds, so every step saturates instead of overflowing, and a
// stamp never turns into the libraries' "no time stamp" value by accident.

#include <cmath>
#include <cstdint>
#include <limits>

extern "C" {
#include <libavutil/avutil.h>
}

inline constexpr int64_t kStampMin = std::numeric_limits<int64_t>::min() + 1;
inline constexpr int64_t kStampMax = std::numeric_limits<int64_t>::max();

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum < kStampMin ? kStampMin : sum;
  return b > 0 ? kStampMax : kStampMin;
}

inline int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference))
    return difference < kStampMin ? kStampMin : difference;
  return b < 0 ? kStampMax : kStampMin;
}

inline int64_t SaturatingAbs(int64_t value) { return value < 0 ? SaturatingSub(0, value) : value; }

// `stamp` moved by `delta`; "no time stamp" stays so.
inline int64_t ShiftStamp(int64_t stamp, int64_t delta) {
  return stamp == AV_NOPTS_VALUE ? stamp : SaturatingAdd(stamp, delta);
}

// Round to nearest, ties to even, clamped to the stamp range (NaN gives 0).
inline int64_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(kStampMin)) return kStampMin;
  if (value >= 9.2e18) return kStampMax;
  return std::llrint(value);
}

// Truncated towards zero and clamped to the int range (NaN gives 0).
inline int ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}
