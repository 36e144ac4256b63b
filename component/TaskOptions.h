#pragma once
// The two plain records that describe a conversion task to the engine component: one for
// its input, given with the input file, one for its output. A field left at its unset
// value (what Reset() writes) changes nothing in the engine.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

struct TInputOptions {
  std::string FileName;     // filled with the opened name when empty; informational
  std::string ForceFormat;  // container format to force; empty: probed
  int32_t StartTime = -1;   // milliseconds; applied when greater than 0
  int32_t ProgramID = -1;   // applied when 0 or more
  std::string ExtOptions;   // further engine options, one name=value per line

  void Reset() { *this = TInputOptions{}; }
};

// A fixed-size meta data text: it ends at its first zero character or at its end.
template <size_t N>
using TMetaBlock = std::array<char, N>;

template <size_t N>
std::string BlockText(const TMetaBlock<N>& block) {
  return std::string(block.data(), strnlen(block.data(), N));
}
// Copies at most N characters and zero-fills the rest.
template <size_t N>
void SetBlockText(TMetaBlock<N>& block, const std::string& text) {
  block.fill('\0');
  std::memcpy(block.data(), text.data(), std::min(text.size(), N));
}

struct TOutputOptions {
  std::string FileName;  // filled with the assigned name when empty; informational
  std::string Spare;     // never read by the engine
  std::string ForceFormat;
  int32_t PacketSize = -1;
  int32_t MuxRate = -1;
  float MuxDelay = -1.0f;    // seconds
  float MuxPreload = -1.0f;  // seconds
  std::string AudioCodec;
  bool DisableAudio = false;
  int32_t AudioVolume = -1;  // the engine's "vol": kUnityVolume keeps the level
  int32_t AudioChannels = -1;
  int32_t AudioSampleRate = -1;  // Hz
  int32_t AudioBitrate = -1;     // bits per second
  int32_t AudioBitrateTolerance = -1;
  std::string AudioLanguage;  // always applied
  int32_t AudioSync = 0;      // always applied
  std::string AudioTag;
  std::string VideoCodec;
  bool DisableVideo = false;
  std::string FrameRate;
  // The frame rate as a fraction, for callers that hold it as a number: it takes the
  // place of FrameRate when both terms are above 0.
  int32_t FrameRateNum = -1;
  int32_t FrameRateDen = -1;
  std::string FrameSize;
  std::string AspectRatio;
  int32_t CropTop = -1, CropBottom = -1, CropLeft = -1, CropRight = -1;
  int32_t PadTop = -1, PadBottom = -1, PadLeft = -1, PadRight = -1;
  uint32_t PadColor = 0;  // red in the low byte; always applied
  int32_t GOPSize = -1;
  int32_t VideoBitrate = -1;  // bits per second
  int32_t MaxRate = -1;
  int32_t MinRate = -1;
  int32_t BitrateTolerance = -1;
  int32_t BufSize = -1;
  int32_t VideoSync = -1;  // always applied; -1 automatic
  std::string VideoTag;
  bool DisableSubtitle = false;
  std::string SubtitleLanguage;  // always applied
  bool CopyTS = false;           // always applied
  int32_t RecordingTime = -1;    // milliseconds
  double Timestamp = -1.0;       // day count in local time; 0 now; negative unset
  int32_t Year = -1;
  int32_t Track = -1;
  TMetaBlock<512> Title{};
  TMetaBlock<512> Author{};
  TMetaBlock<512> Copyright{};
  TMetaBlock<512> Comment{};
  TMetaBlock<512> Album{};
  TMetaBlock<32> Genre{};
  int32_t Target = 0;             // 1 vcd, 2 svcd, 3 dvd; anything else none
  int32_t TVStandard = 0;         // 1 pal, 2 ntsc, anything else auto
  int32_t DefaultTVStandard = 1;  // 1 pal, anything else ntsc
  bool CustomHook = false;
  bool BeforeHook = false;
  std::string HookRanges;  // "start-end, ..." in milliseconds; used without a hook flag
  std::string ExtOptions;

  void Reset() { *this = TOutputOptions{}; }
};
