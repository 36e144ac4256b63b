#include "LocalInput.h"

#include <cerrno>

namespace {

// The file itself is read through the file protocol only. A name is always a path: the
// prefix keeps "http://..." or "concat:..." from choosing another protocol.
constexpr char kFileProtocol[] = "file";
constexpr char kFilePrefix[] = "file:";
// The demuxer gets no protocol at all, so it cannot open what a file names
// (playlist entries, concatenated files, references): nested readers inherit it.
constexpr char kNoProtocols[] = "";

// Options holding only `key` = `value`; null when out of memory.
DictionaryPtr OneOption(const char* key, const char* value) {
  AVDictionary* options = nullptr;
  if (lavu.av_dict_set(&options, key, value, 0) < 0) lavu.av_dict_free(&options);
  return DictionaryPtr(options);
}

// Calls `open` with the options' address, as the library may replace them.
template <class Open>
int WithOptions(DictionaryPtr& options, Open open) {
  AVDictionary* raw = options.release();
  int result = open(&raw);
  options.reset(raw);
  return result;
}

}  // namespace

int LocalInput::Open(const std::string& fileName, const AVInputFormat* format) {
  return Open(fileName, format, nullptr, nullptr);
}

int LocalInput::Open(const std::string& fileName, const AVInputFormat* format,
                     AVFormatContext* prepared, AVDictionary** demuxerOptions) {
  Close();
  InputContextPtr owned(prepared);
  DictionaryPtr streamOptions = OneOption("protocol_whitelist", kFileProtocol);
  DictionaryPtr formatOptions = OneOption("protocol_whitelist", kNoProtocols);
  if (!streamOptions || !formatOptions) return AVERROR(ENOMEM);
  if (demuxerOptions != nullptr && *demuxerOptions != nullptr) {
    AVDictionary* merged = formatOptions.release();
    // The caller's options may not widen the protocols.
    lavu.av_dict_copy(&merged, *demuxerOptions, AV_DICT_DONT_OVERWRITE);
    formatOptions.reset(merged);
  }

  const std::string path = kFilePrefix + fileName;
  AVIOContext* stream = nullptr;
  int result = WithOptions(streamOptions, [&](AVDictionary** options) {
    return lavf.avio_open2(&stream, path.c_str(), AVIO_FLAG_READ, nullptr, options);
  });
  if (result < 0) return result;
  stream_.reset(stream);

  AVFormatContext* context = owned ? owned.release() : lavf.avformat_alloc_context();
  if (context == nullptr) {
    Close();
    return AVERROR(ENOMEM);
  }
  context->pb = stream;
  context->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure the library frees the context and nulls the pointer; the stream stays ours.
  result = WithOptions(formatOptions, [&](AVDictionary** options) {
    return lavf.avformat_open_input(&context, fileName.c_str(), format, options);
  });
  if (demuxerOptions != nullptr) {
    lavu.av_dict_free(demuxerOptions);
    *demuxerOptions = formatOptions.release();
  }
  if (result < 0) {
    Close();
    return result;
  }
  context_.reset(context);
  return 0;
}

void LocalInput::Close() {
  context_.reset();
  stream_.reset();
}
