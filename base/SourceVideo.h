#pragma once
// What a source's pictures are, as the media probe found them: carried as values from
// the file list to the task builder.

#include "base/FrameRates.h"

struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

struct SourceVideo {
  FrameSize shown;           // as shown: a picture stored turned is counted upright
  double displayAspect = 0;  // the shape it is shown in; 0 when the source does not say
  FrameRate nominalRate;     // the rate its time stamps lie on
  FrameRate averageRate;     // pictures per second on average
};
