#pragma once
// The texts a conversion shows: its messages, the columns of an entry that converts and
// the file size in the status bar. Views show them as they are.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kAllConversionsCompleted = "All Conversions Completed";
inline constexpr const char* kNoFilesToConvert = "Please Add Files To Convert!";
inline constexpr const char* kStopAllConversions = "Stop all conversions?";
// The Progress column while the engine has not reported on the script standing for a file.
inline constexpr const char* kLoadingScript = "Loading";

// The share of the output converted, in whole percent, truncated and at most 100; none
// without a total.
std::optional<int> ProgressPercent(int currentDurationMs, int totalOutputDurationMs);
// The Progress column: "25%".
std::string PercentText(int percent);
// The Frames column: the frame number, or " " when the engine does not know it (-1).
std::string FramesText(int frameNumber);
// "File Size : 1500 KBytes", in thousands of bytes, rounded.
std::string FileSizeText(int64_t currentSizeBytes);
