#pragma once

#include <cstdint>

// Fixed sizes of an engine object's tables.
inline constexpr int MAX_FILES = 20;
inline constexpr int MAX_STREAMS = 20;
inline constexpr int MAX_STREAM_MAPS = 20;
inline constexpr int MAX_META_DATA_MAPS = 20;

// The highest values taken as real, from a file or an option; anything above is damage
// or a mistake.
inline constexpr int kMaxSampleRateHz = 768000;
inline constexpr int kMaxChannels = 64;  // what the resampler handles
// The "vol" value that keeps the level; the volume counts in its parts.
inline constexpr int kUnityVolume = 256;
inline constexpr int kMaxVolume = 256 * kUnityVolume;
inline constexpr int kMaxPadPixels = 16384;
inline constexpr int64_t kMaxBitRateBps = 1000000000;
inline constexpr double kMaxMuxSeconds = 1000.0;
