#pragma once
// The frame rate an output gets when the user leaves it to the program: the source's own,
// as far as the encoder and the device can take it.

#include <optional>
#include <string>
#include <string_view>

struct FrameRate {
  int num = 0;
  int den = 0;

  // Above 0 and at most 1000 per second, as the engine takes rates.
  bool Sane() const;
  double PerSecond() const { return static_cast<double>(num) / den; }
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// The rate of a source whose time stamps lie on `nominal` and whose pictures come at
// `average` per second: the nominal rate where the two agree, else the average (pictures
// of unequal length, or fields counted as pictures). None when neither is known.
std::optional<FrameRate> SourceFrameRate(FrameRate nominal, FrameRate average);

// `rate` as the encoder `encoder` (an engine codec name) takes it: MPEG-1 and MPEG-2 the
// nearest of the rates their streams can name, others the nearest rate whose numerator
// and denominator fit 16 bits (MPEG-4 part 2 and the H.263 family allow no finer time
// base).
FrameRate EncoderFrameRate(FrameRate rate, std::string_view encoder);

// At most `limit` pictures per second: a faster rate is divided by the smallest whole
// number that brings it there, so that the pictures kept are evenly spaced, unless that
// leaves fewer than two thirds of the limit, which then is the rate.
FrameRate LimitedFrameRate(FrameRate rate, int limit);

// The engine's option text: "25" for a whole rate, "30000/1001" otherwise.
std::string FrameRateOptionText(FrameRate rate);

// The two television standards a DVD can hold.
enum class TvStandard { Pal, Ntsc };
// The standard whose rates lie nearest `rate` (PAL: 25 and 50; NTSC: 23.976, 24, 29.97,
// 30, 59.94 and 60); NTSC when the rate is not known.
TvStandard StandardOfRate(std::optional<FrameRate> rate);
FrameRate StandardFrameRate(TvStandard standard);
// The DVD frame of the standard: 720 x 576 or 720 x 480.
std::string StandardDvdFrameSize(TvStandard standard);
