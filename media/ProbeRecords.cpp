/*
 * Reset puts each record into its "nothing probed" state, and SourceVideoOf converts a probed
 * video record into a SourceVideo value.
 */
#include "media/ProbeRecords.h"

#include <cstring>

void TFormatInfo::Reset() {
  // Zeroing the whole object clears the text blocks; the numbers are then set to -1 one by one.
  std::memset(this, 0, sizeof *this);
  StartTime = Duration = Timestamp = -1;
  BitRate = Year = Track = -1;
}

void TVideoStreamInfo::Reset() {
  std::memset(this, 0, sizeof *this);
  StartTime = StartTimeUs = Duration = DurationUs = -1;
  BitRate = Height = Width = PixelFormat = FrameRateNum = FrameRateDen = Rotation = Mirrored = -1;
  AverageRateNum = AverageRateDen = -1;
  DisplayAspect = -1.0f;
}

std::optional<SourceVideo> SourceVideoOf(const TVideoStreamInfo& video) {
  if (video.Width <= 0 || video.Height <= 0) return std::nullopt;
  // A DisplayAspect of 0 or below, such as Reset's -1, becomes 0. The two rates are copied as they
  // stand, including any -1.
  return SourceVideo{.shown = {video.Width, video.Height},
                     .displayAspect = video.DisplayAspect > 0 ? video.DisplayAspect : 0.0,
                     .nominalRate = {video.FrameRateNum, video.FrameRateDen},
                     .averageRate = {video.AverageRateNum, video.AverageRateDen}};
}
