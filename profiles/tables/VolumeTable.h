#pragma once
// The volume track bar: its positions as the label text and the conversion volume the
// task gets. The engine keeps the level only at its unity volume, one step above "100%",
// so "100%" still scales every sample by an inaudible -0.03 dB on audio that is
// re-encoded anyway.

#include <algorithm>
#include <array>
#include <string_view>

struct VolumeStep {
  std::string_view label;
  int value;  // the task's AudioVolume
};

inline constexpr std::array<VolumeStep, 11> kVolumeSteps{{
    {"0%", 1},
    {"20%", 50},
    {"40%", 100},
    {"60%", 150},
    {"80%", 200},
    {"100%", 255},
    {"120%", 300},
    {"140%", 350},
    {"160%", 400},
    {"180%", 450},
    {"200%", 600},
}};

inline constexpr int kInitialVolumePosition = 5;
// Each position of the bar is this much of the original volume, in percent.
inline constexpr int kPercentPerVolumePosition = 20;

// The step of a track bar position; positions outside the bar's range are clamped.
constexpr const VolumeStep& VolumeAt(int position) {
  return kVolumeSteps[std::clamp(position, 0, static_cast<int>(kVolumeSteps.size()) - 1)];
}
