#pragma once
// The video processing of one output stream: a decoded picture cropped, scaled to the
// encoder's size and pixel format, turned upright where the source is stored turned,
// tone mapped where it is high dynamic range, and padded. Owns its scalers and its
// pictures; lives on the thread that runs the stream's output, for the length of one run.

#include <memory>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "engine/picture/PictureColour.h"
#include "engine/picture/PictureOps.h"
#include "engine/picture/PictureTransform.h"
#include "engine/picture/ToneMap.h"
#include "engine/stages/FramePool.h"
#include "media/MediaPtr.h"

// What the stream's pictures become: the bands taken off and added, and the encoder's
// picture, pad bands included.
struct VideoGeometry {
  int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
  int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
  PadColour padColour;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int width = 0, height = 0;  // upright
  int scalerFlags = 0;
  DisplayTransform turn;  // from the source's stored pictures to upright ones
  PictureColour sourceColour;
  bool toneMap = false;  // high dynamic range brought to BT.709 (see ToneMap.h)
};

class VideoProcessStage {
 public:
  // Takes the geometry and makes the scaler for the size and format the source stream
  // announced. The encoder's format must be one the scaler can make. Throws
  // FFMpegException when the scaler or a picture cannot be had.
  void Init(const VideoGeometry& geometry, int sourceWidth, int sourceHeight,
            AVPixelFormat sourceFormat);
  // The picture for the encoder: `picture` itself, cropped in place (its caller puts
  // back its fields), or a picture of this stage's own, valid until the next call.
  // Null when the picture gives nothing to encode; `failure` then says why, or stays
  // empty where nothing is worth a log line. Throws when no scaler can be made for a
  // picture of a new size or format.
  AVFrame* Process(AVFrame* picture, std::string& failure);
  // Nothing is held back between pictures: there is nothing to give out at the end.
  void Flush() {}
  void Close();

 private:
  // The cropped `picture` scaled into the work format, tone mapped, turned and put into
  // `inner` (the encoder's picture inside its pad bands); false with `failure` set.
  bool ThroughWork(AVFrame* picture, int width, int height, AVFrame& inner, std::string& failure);

  VideoGeometry geometry_;
  bool crop_ = false;
  bool pad_ = false;
  bool rescale_ = false;  // once set, stays set for the run
  ScalerPtr scaler_;
  int scaledHeight_ = 0;  // source rows the scaler reads
  FramePool pictures_;
  // Turning and tone mapping: pictures are scaled in the stored orientation into a format
  // that turns (the encoder's where it can) or 16-bit RGB for the tone map, worked on, and
  // brought to the encoder's format after.
  bool ThroughWorkFormat() const { return !geometry_.turn.Identity() || geometry_.toneMap; }
  struct WorkInput {
    int width = 0, height = 0, format = AV_PIX_FMT_NONE;
    bool operator==(const WorkInput&) const = default;
  } workInput_;  // the pictures scaler_ was made for, on the work path
  AVPixelFormat workFormat_ = AV_PIX_FMT_NONE;
  std::unique_ptr<ToneMap> toneMap_;
  FramePool stored_;
  FramePool turned_;
  ScalerPtr fromWork_;
};
