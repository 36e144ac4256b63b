#include "tasks/mapping/AutoFrameRate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Time bases of MPEG-4 part 2 and H.263 streams are written in 16 bits.
constexpr int64_t kTimeBaseLimit = 65535;
// Rates within this share of each other are one rate.
constexpr double kRateTolerance = 0.01;
// A limited rate keeps at least this share of the limit.
constexpr double kFewestShare = 2.0 / 3;

// The rates an MPEG-1 or MPEG-2 picture header can name.
constexpr std::array<FrameRate, 8> kMpegRates{
    {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

constexpr std::array<std::string_view, 2> kMpegEncoders{"mpeg1video", "mpeg2video"};

FrameRate Reduced(int64_t num, int64_t den) {
  const int64_t divisor = std::gcd(num, den);
  return {static_cast<int>(num / divisor), static_cast<int>(den / divisor)};
}

// The fraction nearest num/den whose terms are at most `limit`: the last continued
// fraction convergent within it, or the best step between that and the one before.
FrameRate Bounded(int64_t num, int64_t den, int64_t limit) {
  const FrameRate reduced = Reduced(num, den);
  if (reduced.num <= limit && reduced.den <= limit) return reduced;
  int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  int64_t n = reduced.num, d = reduced.den;
  while (d != 0) {
    const int64_t a = n / d;
    const int64_t h2 = a * h1 + h0, k2 = a * k1 + k0;
    if (h2 > limit || k2 > limit) {
      const int64_t step = std::min(h1 > 0 ? (limit - h0) / h1 : a, k1 > 0 ? (limit - k0) / k1 : a);
      const int64_t hs = step * h1 + h0, ks = step * k1 + k0;
      const double exact = static_cast<double>(reduced.num) / reduced.den;
      if (k1 == 0 || std::fabs(static_cast<double>(hs) / ks - exact) <
                         std::fabs(static_cast<double>(h1) / k1 - exact))
        return Reduced(hs, ks);
      break;
    }
    h0 = h1, h1 = h2, k0 = k1, k1 = k2;
    const int64_t rest = n % d;
    n = d, d = rest;
  }
  return Reduced(h1, k1);
}

}  // namespace

FrameRate EncoderFrameRate(FrameRate rate, std::string_view encoder) {
  if (std::find(kMpegEncoders.begin(), kMpegEncoders.end(), encoder) != kMpegEncoders.end()) {
    const FrameRate* best = &kMpegRates.front();
    for (const FrameRate& allowed : kMpegRates) {
      if (std::fabs(allowed.PerSecond() - rate.PerSecond()) <
          std::fabs(best->PerSecond() - rate.PerSecond()))
        best = &allowed;
    }
    return *best;
  }
  return Bounded(rate.num, rate.den, kTimeBaseLimit);
}

FrameRate LimitedFrameRate(FrameRate rate, int limit) {
  if (rate.PerSecond() <= limit * (1 + kRateTolerance)) return rate;
  const auto divisor = static_cast<int64_t>(std::ceil(rate.PerSecond() / limit - kRateTolerance));
  // Where that would leave too few pictures (35 a second halved), the limit itself.
  if (rate.PerSecond() / divisor < limit * kFewestShare) return {limit, 1};
  return Bounded(rate.num, rate.den * divisor, kTimeBaseLimit);
}

FrameRate CappedFrameRate(FrameRate rate, FrameRate nominal, int limit) {
  // NTSC rates are counted in thousand-and-first parts of a second.
  constexpr int kNtscDenominator = 1001;
  const FrameRate cap = nominal.den % kNtscDenominator == 0
                            ? FrameRate{limit * 1000, kNtscDenominator}
                            : FrameRate{limit, 1};
  return rate.PerSecond() > limit * (1 + kRateTolerance) ? cap : rate;
}

std::string FrameRateOptionText(FrameRate rate) {
  if (rate.den == 1) return std::to_string(rate.num);
  return std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

std::string StandardDvdFrameSize(TvStandard standard) {
  return standard == TvStandard::Pal ? "720x576" : "720x480";
}
