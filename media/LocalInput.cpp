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

// Demuxers that open further files named inside their input (concat lists, playlists,
// manifests) in contexts of their own. The format whitelist, which nested contexts
// inherit, leaves them out.
const char* const kReferencingDemuxers[] = {"concat", "hls", "dash", "imf"};

const std::string& DemuxerWhitelist() {
  static const std::string list = [] {
    std::string names;
    void* cursor = nullptr;
    while (const AVInputFormat* format = lavf.av_demuxer_iterate(&cursor)) {
      bool referencing = false;
      for (const char* name : kReferencingDemuxers) referencing |= std::strcmp(format->name, name) == 0;
      if (referencing) continue;
      if (!names.empty()) names += ',';
      names += format->name;
    }
    return names;
  }();
  return list;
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
  lavu.av_dict_set(options, "format_whitelist", DemuxerWhitelist().c_str(), 0);
  return lavf.avformat_open_input(context, fileName.c_str(), format, options);
}
