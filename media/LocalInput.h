#pragma once
// A media file opened for reading so that the libraries read that one local file and
// nothing else: no network or other protocols, and no further files named inside it
// (playlists, concatenation scripts, external references). A crafted file cannot make
// the program reach out.

#include <memory>
#include <string>

#include "MediaPtr.h"

class LocalInput {
 public:
  // Closes what was open, then opens the local file `fileName` (a path, never a URL),
  // with `format` forced when not null. Returns 0, or the libraries' negative error
  // code with nothing open.
  int Open(const std::string& fileName, const AVInputFormat* format);
  // The same with a context the caller prepared (forced codecs, options; taken over and
  // freed on failure) and further demuxer options (left holding the unused ones).
  int Open(const std::string& fileName, const AVInputFormat* format, AVFormatContext* prepared,
           AVDictionary** demuxerOptions);
  void Close();

  // The open file's context, or null.
  AVFormatContext* Context() const { return context_.get(); }

 private:
  struct StreamClose {
    void operator()(AVIOContext* stream) const { lavf.avio_closep(&stream); }
  };

  // Declared first so that it outlives the context that reads from it.
  std::unique_ptr<AVIOContext, StreamClose> stream_;
  InputContextPtr context_;
};
