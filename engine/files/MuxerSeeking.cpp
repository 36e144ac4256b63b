/*
 * Rebuilds the prepared output in a scratch context: the same muxer, copies of each stream's
 * parameters, time base and aspect ratio, and a copy of the muxer options. All of it runs over an
 * AVIOContext whose Sink drops the bytes but answers seeks. If the header is written there, the
 * muxer takes these streams once it can seek.
 */
#include "engine/files/MuxerSeeking.h"

#include <algorithm>
#include <cstdio>

#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/UtilLibrary.h"

namespace {

constexpr int kBufferBytes = 4096;

// Bytes that go nowhere, with a position and a size to seek by.
struct Sink {
  int64_t position = 0;
  int64_t size = 0;

  static int Write(void* opaque, uint8_t*, int bytes) {
    auto* sink = static_cast<Sink*>(opaque);
    sink->position += bytes;
    sink->size = std::max(sink->size, sink->position);
    return bytes;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* sink = static_cast<Sink*>(opaque);
    if (whence & AVSEEK_SIZE) return sink->size;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        return sink->position = offset;
      case SEEK_CUR:
        return sink->position += offset;
      case SEEK_END:
        return sink->position = sink->size + offset;
      default:
        return AVERROR(EINVAL);
    }
  }
};

struct StreamFree {
  void operator()(AVIOContext* stream) const {
    // Frees the context's current buffer, which the library may have replaced, rather than the
    // pointer first handed over.
    lavu.av_freep(&stream->buffer);
    lavf.avio_context_free(&stream);
  }
};

}  // namespace

bool MuxerNeedsSeeking(const AVFormatContext& prepared, const AVDictionary* muxerOptions) {
  FormatContextPtr trial(lavf.avformat_alloc_context());
  if (!trial) return false;
  trial->oformat = prepared.oformat;
  trial->url = lavu.av_strdup("");
  for (unsigned i = 0; i < prepared.nb_streams; ++i) {
    const AVStream* source = prepared.streams[i];
    AVStream* stream = lavf.avformat_new_stream(trial.get(), nullptr);
    if (stream == nullptr || lavc.avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
      return false;
    stream->time_base = source->time_base;
    stream->sample_aspect_ratio = source->sample_aspect_ratio;
  }
  Sink sink;
  auto* buffer = static_cast<uint8_t*>(lavu.av_malloc(kBufferBytes));
  std::unique_ptr<AVIOContext, StreamFree> bytes(
      buffer == nullptr ? nullptr
                        : lavf.avio_alloc_context(buffer, kBufferBytes, 1, &sink, nullptr,
                                                  Sink::Write, Sink::Seek));
  // When the context could not be made, the buffer has no owner yet and is freed here.
  if (!bytes) {
    lavu.av_free(buffer);
    return false;
  }
  trial->pb = bytes.get();
  AVDictionary* options = nullptr;
  // A copy, since writing the header takes out the entries it uses, and the caller's dictionary is
  // kept as it is.
  lavu.av_dict_copy(&options, muxerOptions, 0);
  const int result = lavf.avformat_write_header(trial.get(), &options);
  lavu.av_dict_free(&options);
  // The muxer's state goes before the bytes it wrote to.
  trial.reset();
  return result >= 0;
}
