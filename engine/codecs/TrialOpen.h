#pragma once
// Opens an encoder once in a child process, where a failure cannot harm the run.
//
// libavcodec 59's rate control frees its parsed rate equation twice when a second pass
// refuses its statistics ("requested bitrate is too low", "bitrate too low for this
// video"): the open's own clean-up and the encoder's close both release it, and the
// heap is corrupted. Trying the open in a copy of the process first tells a refusal
// without touching this one's heap.

extern "C" {
#include <libavcodec/avcodec.h>
}

enum class TrialOutcome {
  Opens,    // the encoder opened in the child
  Refuses,  // it failed or crashed there: opening it here would do the same
  Unknown,  // no child could be made, or it did not finish in time
};

// Whether `context`, about to be opened with `codec`, needs a trial open first: a second
// pass of one of libavcodec's own video encoders.
bool NeedsTrialOpen(const AVCodecContext* context, const AVCodec* codec);

// Opens a copy of `context` with `codec` in a child process (on one thread, its log
// silenced) and tells how that went. Call with the codec lock held, so no other open is
// midway when the process is copied.
TrialOutcome TrialOpen(AVCodecContext* context, const AVCodec* codec);
