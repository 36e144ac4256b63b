/*
 * Judges frame rates as fractions. Sane and SourceLike bound them by integer cross-multiplication,
 * and Close compares two rates by their ratio within one percent. A table of eight standard rates
 * decides which television standard a rate names or lies nearest. SourceFrameRate and
 * VariableFrameRate both build on SourceLike and Close.
 */
#include "base/FrameRates.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Rates within this share of each other are one rate.
constexpr double kRateTolerance = 0.01;
constexpr int kMilli = 1000;

struct StandardRate {
  FrameRate rate;
  TvStandard standard;
};
constexpr std::array<StandardRate, 8> kStandardRates{{
    {{25, 1}, TvStandard::Pal},
    {{50, 1}, TvStandard::Pal},
    {{24000, 1001}, TvStandard::Ntsc},
    {{24, 1}, TvStandard::Ntsc},
    {{30000, 1001}, TvStandard::Ntsc},
    {{30, 1}, TvStandard::Ntsc},
    {{60000, 1001}, TvStandard::Ntsc},
    {{60, 1}, TvStandard::Ntsc},
}};

// The tolerance is relative: 25 and 25.2 differ by 0.8% and count as one rate. Every caller passes
// a SourceLike rate as `b`, so the division never divides by zero.
bool Close(double a, double b) { return std::fabs(a / b - 1) <= kRateTolerance; }
bool Close(FrameRate a, FrameRate b) { return Close(a.PerSecond(), b.PerSecond()); }

// Rounding to thousandths makes 30000/1001 (29.97003) and 2997/100 both give 29970.
int64_t Thousandths(FrameRate rate) { return std::llround(rate.PerSecond() * kMilli); }

}  // namespace

bool FrameRate::Sane() const {
  // Cross-multiplying in 64 bits avoids any division, and den * kMaxFrameRate cannot overflow.
  return num > 0 && den > 0 &&
         static_cast<int64_t>(num) <= static_cast<int64_t>(den) * kMaxFrameRate;
}

bool FrameRate::SourceLike() const {
  return Sane() && static_cast<int64_t>(num) >= static_cast<int64_t>(den) * kMinSourceFrameRate;
}

std::optional<FrameRate> SourceFrameRate(FrameRate nominal, FrameRate average) {
  // Nominal 30000/1001 with an average of 29.8 differ by under 1%, so the nominal rate wins. An
  // average of 2, not SourceLike, also leaves the nominal rate.
  if (nominal.SourceLike() && (!average.SourceLike() || Close(nominal, average))) return nominal;
  if (average.SourceLike()) return average;
  return std::nullopt;
}

bool VariableFrameRate(FrameRate nominal, FrameRate average) {
  if (!nominal.SourceLike() || !average.SourceLike()) return false;
  // Nominal 50 with an average of 25 is counted fields, so it is not variable. Nominal 30 with an
  // average of 20 is neither equal nor half, so it is variable.
  return !Close(nominal, average) && !Close(nominal.PerSecond(), 2 * average.PerSecond());
}

TvStandard StandardOfRate(std::optional<FrameRate> rate) {
  if (!rate || !rate->Sane()) return TvStandard::Ntsc;
  const StandardRate* best = &kStandardRates.front();
  auto distance = [&](const StandardRate& s) {
    // The log of the ratio compares rates by proportion. A rate of 27 is 1.08 times 25 but 1.11
    // times below 29.97, so it gives PAL.
    return std::fabs(std::log(s.rate.PerSecond() / rate->PerSecond()));
  };
  for (const StandardRate& s : kStandardRates) {
    // Strict less-than keeps the earlier table entry on a tie.
    if (distance(s) < distance(*best)) best = &s;
  }
  return best->standard;
}

std::optional<TvStandard> StandardNamedBy(FrameRate rate) {
  if (!rate.Sane()) return std::nullopt;
  for (const StandardRate& s : kStandardRates) {
    if (Thousandths(s.rate) == Thousandths(rate)) return s.standard;
  }
  return std::nullopt;
}

FrameRate StandardFrameRate(TvStandard standard) {
  return standard == TvStandard::Pal ? FrameRate{25, 1} : FrameRate{30000, 1001};
}
