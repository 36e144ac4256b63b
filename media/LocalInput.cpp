#include "LocalInput.h"

#include <cstring>

#include "AVFormatHlpr.h"
#include "AVUtilHlpr.h"

namespace {

constexpr char kLocalProtocols[] = "file";

// Marks the contexts opened here. Demuxers that open nested inputs (playlists, concat
// lists) give them contexts of their own, which never carry the mark.
char openedHere;

bool MayOpen(const AVFormatContext* context, const char* url) {
  if (context->opaque != &openedHere) return false;
  if (context->url != nullptr && std::strcmp(url, context->url) == 0) return true;
  return context->iformat != nullptr && std::strcmp(context->iformat->name, "image2") == 0;
}

int OpenNested(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
               AVDictionary** options) {
  if (!MayOpen(context, url) || (flags & AVIO_FLAG_WRITE)) return AVERROR(EPERM);
  AVDictionary* limited = nullptr;
  if (options != nullptr) lavu.av_dict_copy(&limited, *options, 0);
  lavu.av_dict_set(&limited, "protocol_whitelist", kLocalProtocols, 0);
  const int result = lavf.avio_open2(pb, url, flags, &context->interrupt_callback, &limited);
  lavu.av_dict_free(&limited);
  return result;
}

}  // namespace

int OpenLocalInput(AVFormatContext** context, const std::string& fileName,
                   const AVInputFormat* format, AVDictionary** options) {
  if (*context == nullptr) *context = lavf.avformat_alloc_context();
  if (*context == nullptr) return AVERROR(ENOMEM);
  (*context)->opaque = &openedHere;
  (*context)->io_open = OpenNested;
  lavu.av_dict_set(options, "protocol_whitelist", kLocalProtocols, 0);
  return lavf.avformat_open_input(context, fileName.c_str(), format, options);
}
