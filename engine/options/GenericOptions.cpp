// Options of the libraries' own tables, collected in the default contexts and replayed
// onto the real contexts when files are opened and streams created.

#include <cstring>

#include "base/Text.h"
#include "engine/object/FFmpeg.h"
#include "engine/options/OptionTable.h"

namespace {

// Codec option flags that pick the options of each media type, by type number.
constexpr int kTypeFlags[] = {AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0,
                              AV_OPT_FLAG_SUBTITLE_PARAM, 0};

// A null context counts as a refusal, as does any negative result of av_opt_set, such as an
// unknown name or a value the option cannot parse or hold.
bool SetOn(void* context, const char* name, const char* value) {
  return context != nullptr && lavu.av_opt_set(context, name, value, 0) >= 0;
}

// av_dict_set needs the raw AVDictionary** and may replace it, so ownership is lent to it and
// taken back; an entry of the same name is overwritten.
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
  // Reports the flags of every encoding option named `name` in each child class of `parent`,
  // searched on the class itself through AV_OPT_SEARCH_FAKE_OBJ.
  auto visit = [&](const AVClass* parent, auto&& found) {
    void* cursor = nullptr;
    while (const AVClass* child = lavu.av_opt_child_class_iterate(parent, &cursor)) {
      const AVOption* option = lavu.av_opt_find(&child, name.c_str(), nullptr,
                                                AV_OPT_FLAG_ENCODING_PARAM, AV_OPT_SEARCH_FAKE_OBJ);
      if (option != nullptr) found(option->flags);
    }
  };
  // Types 2 and 4 have no flag in kTypeFlags, so they are never marked and their private options
  // are never kept.
  visit(lavc.avcodec_get_class(), [&](int flags) {
    for (int type = 0; type < 5; ++type) {
      if (kTypeFlags[type] != 0 && (flags & kTypeFlags[type])) owners.encoderOfType[type] = true;
    }
  });
  visit(lavf.avformat_get_class(), [&](int) { owners.muxer = true; });
  return owners;
}

}  // namespace

// Stages in order: legacy spelling, codec contexts, container then scaler, one-letter media
// prefix, private options; the first stage that takes the name ends the search.
bool TCustomFFmpeg::GenericOption(const std::string& rawName, const std::string& rawValue) {
  std::string name = Trim(rawName), value = Trim(rawValue);
  if (name.empty() || value.empty()) return false;
  AVCodecContext* video = DefaultCodecContext(AVMEDIA_TYPE_VIDEO);
  if (video == nullptr) return false;  // not reset since the libraries loaded

  const OptionRow* row = FindOptionRow(name);
  // A legacy row applies only when it names no single value or the value matches; otherwise the
  // name falls through, so "flags" with a value other than kScanOffset's reaches the codec
  // contexts.
  if (const LegacyName* legacy = row != nullptr ? row->legacy : nullptr;
      legacy != nullptr && (legacy->onlyValue == nullptr || value == legacy->onlyValue)) {
    const std::string newValue = legacy->value != nullptr ? legacy->value : value;
    switch (legacy->home) {
      case LegacyName::Home::VideoCodec:
        if (!SetOn(video, legacy->name, newValue.c_str())) return false;
        acceptedOptionNames_.push_back(legacy->name);
        return true;
      case LegacyName::Home::VideoEncoder:
        Keep(encoderPrivateOptions_[AVMEDIA_TYPE_VIDEO], legacy->name, newValue);
        return true;
      case LegacyName::Home::Muxer:
        Keep(muxerPrivateOptions_, legacy->name, newValue);
        return true;
    }
  }

  const AVOption* accepted = nullptr;
  // Each type looks the name up in the video context filtered by its flag, then sets it on its own
  // context; the zero flags of types 2 and 4 let any option pass, so an audio-only option lands on
  // the audio, data and attachment contexts.
  for (int type = 0; type < 5; ++type) {
    const AVOption* option = lavu.av_opt_find(video, name.c_str(), nullptr, kTypeFlags[type], 0);
    if (option != nullptr && SetOn(DefaultCodecContext(type), name.c_str(), value.c_str())) {
      accepted = option;
    }
  }
  for (void* context :
       {static_cast<void*>(DefaultFormatContext()), static_cast<void*>(DefaultScaler())}) {
    if (accepted == nullptr && SetOn(context, name.c_str(), value.c_str())) {
      accepted = lavu.av_opt_find(context, name.c_str(), nullptr, 0, 0);
    }
  }
  // name[0] exists since empty names returned early; e.g. "abt" is tried as "bt" on the audio
  // context, and "bt" is the name recorded.
  if (accepted == nullptr && std::strchr("avs", name[0]) != nullptr) {
    const int type = name[0] == 'a'   ? AVMEDIA_TYPE_AUDIO
                     : name[0] == 'v' ? AVMEDIA_TYPE_VIDEO
                                      : AVMEDIA_TYPE_SUBTITLE;
    const std::string rest = name.substr(1);
    if (SetOn(DefaultCodecContext(type), rest.c_str(), value.c_str())) {
      accepted = lavu.av_opt_find(DefaultCodecContext(type), rest.c_str(), nullptr, 0, 0);
    }
  }
  if (accepted == nullptr) {
    // A private option of some encoder or muxer ("crf", "preset", "movflags") waits for
    // the streams and files of its kind; one that does not take it leaves it unused.
    const PrivateOwners owners = FindPrivateOwners(name);
    bool kept = owners.muxer;
    if (owners.muxer) Keep(muxerPrivateOptions_, name, value);
    for (int type = 0; type < 5; ++type) {
      if (!owners.encoderOfType[type]) continue;
      Keep(encoderPrivateOptions_[type], name, value);
      kept = true;
    }
    return kept;
  }
  acceptedOptionNames_.push_back(accepted->name);

  int64_t videoDebug = 0, formatDebug = 0;
  lavu.av_opt_get_int(video, "debug", 0, &videoDebug);
  lavu.av_opt_get_int(DefaultFormatContext(), "fdebug", 0, &formatDebug);
  // This reads the contexts' current state, so once debugging is on, each later accepted option
  // raises the log level again.
  if (videoDebug != 0 || formatDebug != 0) SetLogLevel(2);
  return true;
}

bool TCustomFFmpeg::GenericOption(const std::string& name, int64_t value) {
  return GenericOption(name, std::to_string(value));
}

void TCustomFFmpeg::ReplayOptions(void* target, void* defaultContext, int requiredFlags) const {
  if (target == nullptr || defaultContext == nullptr) return;
  for (const std::string& name : acceptedOptionNames_) {
    const AVOption* option = lavu.av_opt_find(defaultContext, name.c_str(), nullptr, 0, 0);
    // Names accepted on other contexts are skipped, because the lookup uses this default context;
    // a name accepted twice is copied twice, with the same current value.
    if (option == nullptr || (option->flags & requiredFlags) != requiredFlags) continue;
    uint8_t* text = nullptr;
    if (lavu.av_opt_get(defaultContext, name.c_str(), 0, &text) < 0) continue;
    lavu.av_opt_set(target, name.c_str(), reinterpret_cast<const char*>(text), 0);
    lavu.av_free(text);
  }
}
