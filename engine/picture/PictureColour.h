#pragma once
// The colour a picture's samples are in, and the tags an encoder gives its stream so that
// players show the samples as they are meant.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

struct PictureColour {
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;  // the YUV matrix
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;  // as tagged
  bool fullRangeFormat = false;                  // a "J" format: full range whatever the tag
  bool rgb = false;  // samples are red, green and blue: no matrix applies

  static PictureColour Of(const AVCodecParameters& stream);
  bool FullRange() const { return fullRangeFormat || range == AVCOL_RANGE_JPEG; }
};

// Whether samples of `format` span the full range whatever their tags say (the "J"
// formats of motion JPEG).
bool FullRangeFormat(AVPixelFormat format);

// The tags of an encoder making `format` from pictures of `source`: the source's own
// where its samples pass through (YUV to YUV keeps the matrix), BT.709 where they are
// tone mapped to it, the matrix the scaler uses where RGB becomes YUV. Tags the source
// leaves unspecified stay so.
void TagEncoderColour(AVCodecContext& encoder, const PictureColour& source, bool toneMapped);
