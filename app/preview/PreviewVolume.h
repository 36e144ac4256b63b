#pragma once
// The preview's volume: a linear value from 0 to 10000 turned into an attenuation in
// hundredths of a decibel, as the speaker menu sets it, and the player volume that gives
// the same gain.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

inline constexpr int kMaxPreviewVolume = 10000;

// round(ln(v + 1) x 1085.73) - 10000, v clamped to 0..10000: 10000 is full level (0),
// 0 is -10000.
inline int PreviewAttenuation(int value) {
  const int v = std::clamp(value, 0, kMaxPreviewVolume);
  return static_cast<int>(std::nearbyint(std::log(v + 1.0) * 1085.73)) - kMaxPreviewVolume;
}

// The player's volume (percent on a cubic curve: gain = (volume / 100)^3) whose gain is
// the attenuation's.
inline double PlayerVolumeForAttenuation(int hundredthsDb) {
  const double amplitude = std::pow(10.0, hundredthsDb / 2000.0);
  return 100.0 * std::cbrt(amplitude);
}

struct SpeakerChoice {
  std::string_view caption;  // the menu entry
  int value;                 // given to the player; clamped there
  std::string_view glyph;    // the speaker button's picture
};

// "Mute" stays faint rather than silent.
inline constexpr std::array<SpeakerChoice, 3> kSpeakerChoices{{
    {"Mute", 10, "spkmute"},
    {"Half Volume", 6000, "spkhalf"},
    {"Full Volume", 20000, "spkfull"},
}};
