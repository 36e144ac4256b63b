/*
 * Keeps the libraries' own options by name. Allocate creates one default codec context per media
 * type, a container and a scaler; Set writes each option into the first of them that takes it, or
 * keeps encoder and muxer private options in dictionaries; Replay later copies the accepted names
 * from a default context to a real one. Set needs Allocate to have run first, and Free drops the
 * contexts and the accepted names together.
 */
#include "engine/options/LibraryOptions.h"

#include <cstring>
#include <new>

#include "base/Text.h"
#include "engine/options/OptionTable.h"
#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/ScaleLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Codec option flags that pick the options of each media type, by type number.
constexpr int kTypeFlags[] = {AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0,
                              AV_OPT_FLAG_SUBTITLE_PARAM, 0};

bool SetOn(void* context, const char* name, const char* value) {
  return context != nullptr && lavu.av_opt_set(context, name, value, 0) >= 0;
}

void Keep(DictionaryPtr& dictionary, const std::string& name, const std::string& value) {
  AVDictionary* entries = dictionary.release();
  lavu.av_dict_set(&entries, name.c_str(), value.c_str(), 0);
  dictionary.reset(entries);
}

// Whose private option `name` is: the media types of the encoders that have it (by type
// number), and whether a muxer has it.
struct PrivateOwners {
  bool encoderOfType[5] = {};
  bool muxer = false;
};

PrivateOwners FindPrivateOwners(const std::string& name) {
  PrivateOwners owners;
  auto visit = [&](const AVClass* parent, auto&& found) {
    void* cursor = nullptr;
    while (const AVClass* child = lavu.av_opt_child_class_iterate(parent, &cursor)) {
      const AVOption* option = lavu.av_opt_find(&child, name.c_str(), nullptr,
                                                AV_OPT_FLAG_ENCODING_PARAM, AV_OPT_SEARCH_FAKE_OBJ);
      if (option != nullptr) found(option->flags);
    }
  };
  visit(lavc.avcodec_get_class(), [&](int flags) {
    for (int type = 0; type < 5; ++type) {
      if (kTypeFlags[type] != 0 && (flags & kTypeFlags[type])) owners.encoderOfType[type] = true;
    }
  });
  visit(lavf.avformat_get_class(), [&](int) { owners.muxer = true; });
  return owners;
}

}  // namespace

// A failed codec allocation throws before the container and scaler are touched; contexts already
// made stay in their slots.
void LibraryOptions::Allocate(int scalerFlags) {
  for (int type = 0; type < static_cast<int>(codecContexts_.size()); ++type) {
    CodecContextPtr context(lavc.avcodec_alloc_context3(nullptr));
    if (!context) throw std::bad_alloc();
    // The slot number equals the AVMediaType written here, so CodecContext(AVMEDIA_TYPE_AUDIO) is
    // slot 1.
    context->codec_type = static_cast<AVMediaType>(type);
    codecContexts_[type] = std::move(context);
  }
  format_.reset(lavf.avformat_alloc_context());
  // Size and pixel formats are fixed; Set and Replay use only the scaler's option table, whose
  // flags start from `scalerFlags`.
  scaler_.reset(lsws.sws_getContext(16, 16, AV_PIX_FMT_YUV420P, 16, 16, AV_PIX_FMT_YUV420P,
                                    scalerFlags, nullptr, nullptr, nullptr));
  if (!format_ || !scaler_) throw std::bad_alloc();
}

// The encoder and muxer dictionaries are not touched here.
void LibraryOptions::Free() {
  for (auto& context : codecContexts_) context.reset();
  format_.reset();
  scaler_.reset();
  acceptedNames_.clear();
}

bool LibraryOptions::Set(const std::string& rawName, const std::string& rawValue,
                         bool& debugAsked) {
  std::string name = Trim(rawName), value = Trim(rawValue);
  if (name.empty() || value.empty()) return false;
  AVCodecContext* video = CodecContext(AVMEDIA_TYPE_VIDEO);
  if (video == nullptr) return false;  // not reset since the libraries loaded

  const OptionRow* row = FindOptionRow(name);
  if (const LegacyName* legacy = row != nullptr ? row->legacy : nullptr;
      legacy != nullptr && (legacy->onlyValue == nullptr || value == legacy->onlyValue)) {
    // A legacy row with a fixed value writes that value instead of the one given, under the
    // library's name.
    const std::string newValue = legacy->value != nullptr ? legacy->value : value;
    switch (legacy->home) {
      case LegacyName::Home::VideoCodec:
        if (!SetOn(video, legacy->name, newValue.c_str())) return false;
        acceptedNames_.push_back(legacy->name);
        return true;
      case LegacyName::Home::VideoEncoder:
        Keep(encoderOptions_[AVMEDIA_TYPE_VIDEO], legacy->name, newValue);
        return true;
      case LegacyName::Home::Muxer:
        Keep(muxerOptions_, legacy->name, newValue);
        return true;
    }
  }

  const AVOption* accepted = nullptr;
  // Every codec context shares one option table, so each type searches the video context with its
  // own flag; types 2 and 4 use flag 0, which any option passes, and `accepted` keeps the last
  // match.
  for (int type = 0; type < 5; ++type) {
    const AVOption* option = lavu.av_opt_find(video, name.c_str(), nullptr, kTypeFlags[type], 0);
    if (option != nullptr && SetOn(CodecContext(type), name.c_str(), value.c_str())) {
      accepted = option;
    }
  }
  for (void* context : {static_cast<void*>(FormatContext()), static_cast<void*>(Scaler())}) {
    if (accepted == nullptr && SetOn(context, name.c_str(), value.c_str())) {
      accepted = lavu.av_opt_find(context, name.c_str(), nullptr, 0, 0);
    }
  }
  // E.g. "abt" with no other taker is tried as "bt" on the audio context, and "bt" is what Replay
  // later sees.
  if (accepted == nullptr && std::strchr("avs", name[0]) != nullptr) {
    const int type = name[0] == 'a'   ? AVMEDIA_TYPE_AUDIO
                     : name[0] == 'v' ? AVMEDIA_TYPE_VIDEO
                                      : AVMEDIA_TYPE_SUBTITLE;
    const std::string rest = name.substr(1);
    if (SetOn(CodecContext(type), rest.c_str(), value.c_str())) {
      accepted = lavu.av_opt_find(CodecContext(type), rest.c_str(), nullptr, 0, 0);
    }
  }
  if (accepted == nullptr) {
    // A private option of some encoder or muxer ("crf", "preset", "movflags") waits for
    // the streams and files of its kind; one that does not take it leaves it unused.
    const PrivateOwners owners = FindPrivateOwners(name);
    // The option is kept under every owner at once, the muxers and each encoder type whose flag it
    // carries; false only when none has it.
    bool kept = owners.muxer;
    if (owners.muxer) Keep(muxerOptions_, name, value);
    for (int type = 0; type < 5; ++type) {
      if (!owners.encoderOfType[type]) continue;
      Keep(encoderOptions_[type], name, value);
      kept = true;
    }
    return kept;
  }
  acceptedNames_.push_back(accepted->name);

  int64_t videoDebug = 0, formatDebug = 0;
  lavu.av_opt_get_int(video, "debug", 0, &videoDebug);
  lavu.av_opt_get_int(FormatContext(), "fdebug", 0, &formatDebug);
  // Only ever set to true, so the caller's starting value stays when debugging is off; because the
  // current state is read, it fires again for each later accepted option.
  if (videoDebug != 0 || formatDebug != 0) debugAsked = true;
  return true;
}

void LibraryOptions::Replay(void* target, void* defaultContext, int requiredFlags) const {
  if (target == nullptr || defaultContext == nullptr) return;
  for (const std::string& name : acceptedNames_) {
    const AVOption* option = lavu.av_opt_find(defaultContext, name.c_str(), nullptr, 0, 0);
    // Names accepted on another context, or lacking any of `requiredFlags`, are skipped; the value
    // travels as text, and a refusal by `target` is ignored.
    if (option == nullptr || (option->flags & requiredFlags) != requiredFlags) continue;
    uint8_t* text = nullptr;
    if (lavu.av_opt_get(defaultContext, name.c_str(), 0, &text) < 0) continue;
    lavu.av_opt_set(target, name.c_str(), reinterpret_cast<const char*>(text), 0);
    lavu.av_free(text);
  }
}
