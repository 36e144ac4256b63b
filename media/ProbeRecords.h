#pragma once
// What the media probe reports: plain fixed-size records that own no memory, so they
// stay valid after the probe closes its file.

#include <cstdint>
#include <optional>

#include "base/SourceVideo.h"

// The container of an open file.
struct TFormatInfo {
  int64_t StartTime;  // microseconds
  int64_t Duration;   // microseconds; AV_NOPTS_VALUE when the container does not know it
  int32_t BitRate;    // bits per second, all streams
  int64_t Timestamp;  // creation time, microseconds since 1970; 0 when not tagged
  // Tag texts, zero-terminated and cut to fit; an absent tag leaves its block zero.
  char Title[512];
  char Author[512];
  char Copyright[512];
  char Comment[512];
  char Album[512];
  int32_t Year;   // 0 when not tagged
  int32_t Track;  // 0 when not tagged
  char Genre[32];

  // Every number -1, every text block zero: the record of no file.
  void Reset();
};

// One video stream of an open file.
struct TVideoStreamInfo {
  char Language[4];      // three-letter code and a zero
  char CodecName[32];    // zero-terminated
  int64_t StartTime;     // in the stream's time base
  int64_t StartTimeUs;   // -1 when the stream's start is unknown
  int64_t Duration;      // in the stream's time base
  int64_t DurationUs;    // -1 when the stream's duration is unknown
  int32_t BitRate;       // bits per second
  int32_t Height;        // pixels, as shown (a stream stored turned is shown upright)
  int32_t Width;         // pixels, as shown
  float DisplayAspect;   // width / height scaled by the sample aspect; 0 when undefined
  int32_t PixelFormat;   // AVPixelFormat number
  int32_t FrameRateNum;  // the rate its time stamps are laid out on
  int32_t FrameRateDen;
  int32_t Rotation;  // degrees the stored pictures turn clockwise to be shown (0-270)
  int32_t Mirrored;  // 1 when they are shown mirrored left to right, else 0
  // Pictures per second on average, which differs from the rate above where pictures
  // last unequally long (screen and phone recordings); 0/0 when the container cannot tell.
  int32_t AverageRateNum;
  int32_t AverageRateDen;

  // Both texts zero, every other field -1: the record of no stream.
  void Reset();
};

// The facts of a probed video stream as values; none when its picture size is unknown.
std::optional<SourceVideo> SourceVideoOf(const TVideoStreamInfo& video);
