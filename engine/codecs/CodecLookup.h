#pragma once
// Codec names as the profiles give them, resolved to this library generation's codecs.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

struct CodecChoice {
  const AVCodec* codec = nullptr;  // none for an absent name and for the AMR-NB adapter
  AVCodecID id = AV_CODEC_ID_NONE;
  bool amrNbAdapter = false;  // the engine's own AMR-NB encoder
};

// Looks `name` up as an encoder or decoder of `type`. An empty name succeeds with no
// codec. On failure returns false with `error` set to "Unknown %s '%s'" or
// "Invalid %s type '%s'".
bool FindCodecByName(const std::string& name, AVMediaType type, bool encoder, CodecChoice& choice,
                     std::string& error);
