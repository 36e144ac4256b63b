#pragma once
// The text of one progress report, from the values of the engine's progress callback.

#include <cstdint>
#include <string>

struct ProgressValues {
  int frameNumber = -1;  // -1: no video output
  int framesPerSecond = -1;
  int currentDurationMs = 0;
  float quality = -1;
  float bitRateKbps = 0;
  int64_t currentSizeBytes = 0;
  int totalOutputDurationMs = -1;  // -1: unknown
};

// "frame=... fps=... q=... size=...kB time=... bitrate=...kbits/s", the frame part only
// with video, and the share done (" 42%") when the total duration is known.
std::string FormatProgressLine(const ProgressValues& values);
