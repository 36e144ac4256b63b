#include "engine/picture/ToneMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCodes = 65536;
constexpr int kGammaSteps = 16384;
// The light that standard range shows as white: HDR's reference white (BT.2408), nits.
constexpr double kReferenceWhiteNits = 203;
// Light up to this share of white passes unchanged; above it, it is rolled off so that
// the brightest highlights still fit under white.
constexpr double kKnee = 0.75;
// HLG's reference display peak and its system gamma there (BT.2100).
constexpr double kHlgPeakNits = 1000;
constexpr double kHlgSystemGamma = 1.2;

// SMPTE ST 2084 (PQ): signal to light in nits.
double PqToNits(double signal) {
  constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double p = std::pow(std::clamp(signal, 0.0, 1.0), 1 / m2);
  return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// ARIB STD-B67 (HLG): signal to scene light (0 to 1), before the display's gamma.
double HlgToScene(double signal) {
  constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
  signal = std::clamp(signal, 0.0, 1.0);
  return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

// BT.709's camera curve: light (0 to 1) to signal.
double Bt709Gamma(double light) {
  return light < 0.018 ? 4.5 * light : 1.099 * std::pow(light, 0.45) - 0.099;
}

// The roll-off is looked up for light up to this many times white (PQ's peak is about
// fifty), in steps fine enough that neighbouring codes stay apart.
constexpr double kMostLight = 64;
constexpr int kRollSteps = 16384;

double RollOff(double light) {
  if (light <= kKnee) return light;
  return kKnee + (1 - kKnee) * (1 - std::exp(-(light - kKnee) / (1 - kKnee)));
}

// BT.2020 primaries into BT.709's, in linear light (BT.2087).
constexpr float kGamut[3][3] = {
    {1.6605f, -0.5876f, -0.0728f}, {-0.1246f, 1.1329f, -0.0083f}, {-0.0182f, -0.1006f, 1.1187f}};

}  // namespace

bool IsHighDynamicRange(AVColorTransferCharacteristic transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

ToneMap::ToneMap(AVColorTransferCharacteristic transfer, AVColorPrimaries primaries)
    : toLinear_(kCodes),
      toGamma_(kGammaSteps + 1),
      rollScale_(kRollSteps + 1),
      wideGamut_(primaries == AVCOL_PRI_BT2020) {
  for (int code = 0; code < kCodes; ++code) {
    const double signal = static_cast<double>(code) / (kCodes - 1);
    // HLG's scene light on its reference display; the display gamma acts on each
    // channel here, a close enough stand-in for its action on luminance.
    const double nits = transfer == AVCOL_TRC_SMPTE2084
                            ? PqToNits(signal)
                            : kHlgPeakNits * std::pow(HlgToScene(signal), kHlgSystemGamma);
    toLinear_[code] = static_cast<float>(nits / kReferenceWhiteNits);
  }
  for (int step = 0; step <= kRollSteps; ++step) {
    const double light = std::max(kMostLight * step / kRollSteps, 1e-6);
    rollScale_[step] = static_cast<float>(RollOff(light) / light);
  }
  for (int step = 0; step <= kGammaSteps; ++step) {
    const double light = static_cast<double>(step) / kGammaSteps;
    toGamma_[step] = static_cast<uint16_t>(std::lround(Bt709Gamma(light) * (kCodes - 1)));
  }
}

void ToneMap::Process(AVFrame& picture) const {
  // GBRP16: planes green, blue, red.
  for (int y = 0; y < picture.height; ++y) {
    auto* g = reinterpret_cast<uint16_t*>(picture.data[0] +
                                          static_cast<ptrdiff_t>(y) * picture.linesize[0]);
    auto* b = reinterpret_cast<uint16_t*>(picture.data[1] +
                                          static_cast<ptrdiff_t>(y) * picture.linesize[1]);
    auto* r = reinterpret_cast<uint16_t*>(picture.data[2] +
                                          static_cast<ptrdiff_t>(y) * picture.linesize[2]);
    for (int x = 0; x < picture.width; ++x) {
      float rgb[3] = {toLinear_[r[x]], toLinear_[g[x]], toLinear_[b[x]]};
      if (wideGamut_) {
        const float in[3] = {rgb[0], rgb[1], rgb[2]};
        for (int i = 0; i < 3; ++i)
          rgb[i] = kGamut[i][0] * in[0] + kGamut[i][1] * in[1] + kGamut[i][2] * in[2];
      }
      // The brightest channel is rolled off and the others with it, so hues stay.
      const float peak =
          std::clamp(std::max({rgb[0], rgb[1], rgb[2]}), 0.0f, static_cast<float>(kMostLight));
      const float scale = rollScale_[static_cast<int>(peak * (kRollSteps / kMostLight) + 0.5f)];
      uint16_t* out[3] = {&r[x], &g[x], &b[x]};
      for (int i = 0; i < 3; ++i) {
        const float light = std::clamp(rgb[i] * scale, 0.0f, 1.0f);
        *out[i] = toGamma_[static_cast<int>(light * kGammaSteps + 0.5f)];
      }
    }
  }
}
