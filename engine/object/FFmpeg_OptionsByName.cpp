// TCustomFFmpeg's options by name: the option table's handlers first, else the
// libraries' own tables, which the object's LibraryOptions collect.

#include "engine/object/FFmpegParts.h"

// Looks the name up in the option table; a row with a handler consumes the value and the option
// counts as taken, while a missing row or a row without a handler falls through to the libraries'
// own tables, whose answer is returned.
bool TCustomFFmpeg::HandleOption(const std::string& name, const std::string& value) {
  if (const OptionRow* row = FindOptionRow(name); row != nullptr && row->handler != nullptr) {
    row->handler(*this, *row, value);
    return true;
  }
  return GenericOption(name, value);
}

void TCustomFFmpeg::HandleIgnored(const std::string& name) {
  if (onLog) Log(1, "Do nothing: option - " + name);
}

// The library set reports through debugAsked when the option asks for debugging, and the log level
// is then raised to 2 whether or not the option was taken.
bool TCustomFFmpeg::GenericOption(const std::string& name, const std::string& value) {
  bool debugAsked = false;
  const bool taken = parts_->library.Set(name, value, debugAsked);
  if (debugAsked) SetLogLevel(2);
  return taken;
}

bool TCustomFFmpeg::GenericOption(const std::string& name, int64_t value) {
  // Integers travel as their decimal text, so both overloads end in the same library set.
  return GenericOption(name, std::to_string(value));
}

void TCustomFFmpeg::ReplayOptions(void* target, void* defaultContext, int requiredFlags) const {
  parts_->library.Replay(target, defaultContext, requiredFlags);
}

const std::vector<std::string>& TCustomFFmpeg::AcceptedOptionNames() const {
  return parts_->library.AcceptedNames();
}

AVCodecContext* TCustomFFmpeg::DefaultCodecContext(int type) const {
  return parts_->library.CodecContext(type);
}
AVFormatContext* TCustomFFmpeg::DefaultFormatContext() const {
  return parts_->library.FormatContext();
}
SwsContext* TCustomFFmpeg::DefaultScaler() const { return parts_->library.Scaler(); }
