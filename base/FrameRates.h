#pragma once
// Frame rates: what counts as one, which a source has, and the television standards'.
// One rule each, for the task builder and the engine alike.

#include <optional>

// Rates above this are damage or a mistake, from a file or an option.
inline constexpr int kMaxFrameRate = 1000;
// A source's pictures coming at fewer than this a second on average are a still stretch
// (a screen recording where nothing moved), and a header naming fewer is damaged: no
// rate to encode at, which would drop most pictures or stretch a few over hours.
inline constexpr int kMinSourceFrameRate = 5;

struct FrameRate {
  int num = 0;
  int den = 0;

  // Above 0 and at most kMaxFrameRate per second.
  bool Sane() const;
  // Sane, and at least kMinSourceFrameRate per second: a rate a source's pictures come at.
  bool SourceLike() const;
  double PerSecond() const { return static_cast<double>(num) / den; }
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The rate of a source whose time stamps lie on `nominal` and whose pictures come at
// `average` per second: the nominal rate where the two agree, else the average (pictures
// of unequal length, or fields counted as pictures), but only rates that are SourceLike:
// an average below them is a still stretch, and the nominal rate stands. None when
// neither is SourceLike: a standard rate is then the one to use.
std::optional<FrameRate> SourceFrameRate(FrameRate nominal, FrameRate average);
// Whether such a source's pictures last unequally long (a screen recording), so that no
// rate keeps them evenly spaced: both rates SourceLike, the average neither the nominal
// rate nor half of it (fields counted as pictures).
bool VariableFrameRate(FrameRate nominal, FrameRate average);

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
