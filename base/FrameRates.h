#pragma once
// Frame rates: what counts as one, which a source has, and the television standards'.
// One rule each, for the task builder and the engine alike.

#include <optional>

// Rates above this are damage or a mistake, from a file or an option.
inline constexpr int kMaxFrameRate = 1000;

struct FrameRate {
  int num = 0;
  int den = 0;

  // Above 0 and at most kMaxFrameRate per second.
  bool Sane() const;
  double PerSecond() const { return static_cast<double>(num) / den; }
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The rate of a source whose time stamps lie on `nominal` and whose pictures come at
// `average` per second: the nominal rate where the two agree, else the average (pictures
// of unequal length, or fields counted as pictures). None when neither is sane.
std::optional<FrameRate> SourceFrameRate(FrameRate nominal, FrameRate average);

// The two television standards a disc can hold.
enum class TvStandard { Pal, Ntsc };
// The standard whose rates lie nearest `rate` (PAL: 25 and 50; NTSC: 23.976, 24, 29.97,
// 30, 59.94 and 60); NTSC when the rate is not known.
TvStandard StandardOfRate(std::optional<FrameRate> rate);
// The standard one of whose rates `rate` is, to the thousandth of a picture a second;
// none for any other rate.
std::optional<TvStandard> StandardNamedBy(FrameRate rate);
// The standard's picture rate: 25, or 29.97.
FrameRate StandardFrameRate(TvStandard standard);
