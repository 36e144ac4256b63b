// The media probe on arbitrary bytes: opening, then every record it gives.

#include "media/AVProbe.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadQuietLibraries();
  const MemoryFile file(data, size);
  TAVProbe probe;
  if (!probe.Open(file.Path())) return 0;
  TFormatInfo format;
  probe.GetFormatInfo(format);
  TVideoStreamInfo video;
  probe.GetVideoInfo(video);
  for (int index = -1; index <= probe.StreamCount(); ++index)
    probe.GetVideoStreamInfo(index, video);
  return 0;
}
