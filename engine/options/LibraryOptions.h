#pragma once
// Options of the libraries' own tables, set by name: collected in default contexts (a
// codec context per media type, one container, one scaler) and replayed onto the real
// contexts when files are opened and streams created. A private option of some encoder
// or muxer waits, by name, for the streams and files of its kind.

#include <array>
#include <string>
#include <vector>

#include "media/MediaPtr.h"

class LibraryOptions {
 public:
  // Allocates the default contexts afresh, the scaler with `scalerFlags`; throws
  // std::bad_alloc.
  void Allocate(int scalerFlags);
  // Frees the default contexts and forgets the names accepted.
  void Free();
  void ForgetAcceptedNames() { acceptedNames_.clear(); }

  // Sets `name` in the default contexts, or keeps it for the encoders or muxers that
  // have it as a private option; false when no table knows the name (or takes the
  // value). `debugAsked` turns true where the libraries' own debugging was switched on,
  // which wants the engine's detail.
  bool Set(const std::string& name, const std::string& value, bool& debugAsked);
  // Copies the options accepted so far, whose flags include `requiredFlags`, from a
  // default context to `target` (both objects with an AVClass).
  void Replay(void* target, void* defaultContext, int requiredFlags) const;

  const std::vector<std::string>& AcceptedNames() const { return acceptedNames_; }
  // Null until allocated. Types by number: 0 video ... 4 attachment.
  AVCodecContext* CodecContext(int type) const { return codecContexts_.at(type).get(); }
  AVFormatContext* FormatContext() const { return format_.get(); }
  SwsContext* Scaler() const { return scaler_.get(); }
  // The private options kept for encoders of a media type, and for muxers.
  const DictionaryPtr& EncoderOptions(int type) const { return encoderOptions_.at(type); }
  const DictionaryPtr& MuxerOptions() const { return muxerOptions_; }

 private:
  std::array<CodecContextPtr, 5> codecContexts_;
  FormatContextPtr format_;
  ScalerPtr scaler_;
  std::vector<std::string> acceptedNames_;
  std::array<DictionaryPtr, 5> encoderOptions_;
  DictionaryPtr muxerOptions_;
};
