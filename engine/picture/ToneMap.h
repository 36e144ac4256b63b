#pragma once
// High dynamic range pictures (PQ or HLG, BT.2020) brought to standard range BT.709, so
// that they look as meant on every player instead of grey and washed out. Works on
// planar 16-bit RGB pictures (AV_PIX_FMT_GBRP16) in place.

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

// Whether pictures with these colour properties are high dynamic range ones ToneMap takes.
bool IsHighDynamicRange(AVColorTransferCharacteristic transfer);

class ToneMap {
 public:
  // Builds the tables for pictures of `transfer` (PQ or HLG) and `primaries`.
  explicit ToneMap(AVColorTransferCharacteristic transfer, AVColorPrimaries primaries);
  // Maps `picture` (GBRP16, full range, the source's transfer) to BT.709 in place.
  void Process(AVFrame& picture) const;

 private:
  std::vector<float> toLinear_;    // by 16-bit code: light relative to SDR white
  std::vector<uint16_t> toGamma_;  // by linear light in kGammaSteps steps: 16-bit code
  std::vector<float> rollScale_;   // by a pixel's brightest channel: what to scale it by
  bool wideGamut_ = false;         // BT.2020 primaries, to be brought into BT.709's
};
