#pragma once
// Tone frames for the AMR-NB encoder, and real files written with it and read back
// through the media libraries' muxers, demuxers and native amrnb decoder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/codecs/amrnb/AmrNbEncoder.h"
#include "media/MediaPtr.h"

// A 440 Hz sine at a quarter of full scale: inside the speech band the codec keeps.
struct Tone {
  static constexpr double kFrequencyHz = 440.0;
  static constexpr double kAmplitude = 0.25;
  // Sample `index` as a fraction of full scale.
  static double At(int64_t index);
};

// An s16 mono 8000 Hz frame of `count` tone samples starting at sample `first`, with
// pts = `first`. Throws std::runtime_error when the library fails.
FramePtr ToneFrame(int64_t first, int count);
// A frame with the given layout and no tone in it (zeros), for the refused-input cases.
FramePtr SilentFrame(AVSampleFormat format, int sampleRateHz, int channels, int count);

// Encodes `samples` tone samples at `bitRateBps` into `path`, through the muxer that
// the file's extension names. Throws std::runtime_error naming the failing step.
void WriteToneFile(const std::filesystem::path& path, int64_t bitRateBps, int64_t samples);

// What a file holds, as the demuxer and the native decoder see it.
struct ReadBack {
  AVCodecID codecId = AV_CODEC_ID_NONE;
  int sampleRateHz = 0;
  int channels = 0;
  int64_t durationUs = 0;      // the container's duration; AV_NOPTS_VALUE when unknown
  int64_t packetSamples = 0;   // sum of the demuxed packets' durations, in samples
  std::vector<float> decoded;  // the decoded samples, as fractions of full scale
};
// Throws std::runtime_error naming the failing step.
ReadBack ReadFile(const std::filesystem::path& path);

// Root mean square of `samples` [begin, end).
double Rms(const std::vector<float>& samples, size_t begin, size_t end);
// Sign changes per second of `samples` [begin, end) at 8000 Hz.
double ZeroCrossingsPerSecond(const std::vector<float>& samples, size_t begin, size_t end);
