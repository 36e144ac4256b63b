#pragma once
// The codecs a run has opened and not yet closed, so that whoever ends an engine object's
// run can close what a failed run left open. Opening and closing go through here, under
// the process-wide codec lock.

#include <list>

extern "C" {
#include <libavcodec/avcodec.h>
}

class OpenCodecs {
 public:
  OpenCodecs() = default;
  OpenCodecs(const OpenCodecs&) = delete;
  OpenCodecs& operator=(const OpenCodecs&) = delete;
  // Closes what is still open.
  ~OpenCodecs() { CloseAll(); }

  // avcodec_open2 under the codec lock; the context is listed when it opens. `before`,
  // when given, runs under the lock first and may refuse the open with an error code.
  template <class Before>
  int Open(AVCodecContext* context, const AVCodec* codec, Before&& before);
  int Open(AVCodecContext* context, const AVCodec* codec) {
    return Open(context, codec, [] { return 0; });
  }
  // Closes a listed context (and frees its two-pass statistics); others are left alone.
  void Close(AVCodecContext* context);
  // Closes every listed context, newest first.
  void CloseAll();
  // Takes a listed context off the list unclosed: a call into it may never return.
  void Forget(AVCodecContext* context);

 private:
  int OpenLocked(AVCodecContext* context, const AVCodec* codec, int refusal);
  void CloseLocked(AVCodecContext* context);

  std::list<AVCodecContext*> open_;  // newest first; guarded by the codec lock
};

#include "engine/codecs/CodecLock.h"

template <class Before>
int OpenCodecs::Open(AVCodecContext* context, const AVCodec* codec, Before&& before) {
  std::lock_guard lock(CodecLock());
  return OpenLocked(context, codec, before());
}
