// Codec names as the profiles give them, resolved to this library generation's codecs.

#include "base/Text.h"
#include "engine/Engine.h"
#include "media/CodecLibrary.h"

namespace {

struct CodecAlias {
  const char* name;
  const char* encoder;  // nullptr: the AMR-NB adapter
  const char* decoder;
};

// Older names of codecs that this generation names differently or lacks.
const CodecAlias kAliases[] = {
    {"libfaac", "aac", "aac"},         {"mpeg4aac", "aac", "aac"},
    {"vorbis", "libvorbis", "vorbis"},  // the native encoder is experimental
    {"libamr_nb", nullptr, "amrnb"},   {"amr_nb", nullptr, "amrnb"},
    {"wmv2x", "wmv2", "wmv2"},         {"mpeg4_qt", "mpeg4", "mpeg4"},
};

}  // namespace

bool FindCodecByName(const std::string& name, AVMediaType type, bool encoder, CodecChoice& choice,
                     std::string& error) {
  choice = {};
  if (name.empty()) return true;
  const char* kind = encoder ? "encoder" : "decoder";
  const char* libraryName = name.c_str();
  for (const CodecAlias& alias : kAliases) {
    if (name != alias.name) continue;
    if (encoder && alias.encoder == nullptr) {
      if (type != AVMEDIA_TYPE_AUDIO) {
        error = Format("Invalid %s type '%s'", kind, name.c_str());
        return false;
      }
      choice.id = AV_CODEC_ID_AMR_NB;
      choice.amrNbAdapter = true;
      return true;
    }
    libraryName = encoder ? alias.encoder : alias.decoder;
    break;
  }
  const AVCodec* codec = encoder ? lavc.avcodec_find_encoder_by_name(libraryName)
                                 : lavc.avcodec_find_decoder_by_name(libraryName);
  if (codec == nullptr) {
    error = Format("Unknown %s '%s'", kind, name.c_str());
    return false;
  }
  if (codec->type != type) {
    error = Format("Invalid %s type '%s'", kind, name.c_str());
    return false;
  }
  choice.codec = codec;
  choice.id = codec->id;
  return true;
}
