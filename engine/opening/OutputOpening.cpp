/*
 * Sets up one output file from the engine's option values and adds it to the inputs' sibling list
 * of outputs. Open picks the container: the one given, else the one guessed from the file name.
 * OpenOutputFile then refuses a file that is an opened input, decides which streams to make and
 * builds each through NewVideoStream, NewAudioStream or NewSubtitleStream. Streams follow either
 * per-kind switches or stream maps expanded by ExpandTypeMaps. Metadata tags, the written file and
 * the muxer options follow. The options object is shared with the engine, and an opening writes
 * back into it: formats, disable switches and the expanded maps are reset or replaced for the next
 * file.
 */
#include "engine/opening/OutputOpening.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <tuple>
#include <utility>

#include "base/FileNames.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/files/StoppedParts.h"
#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/OpenErrorText.h"
#include "media/UtilLibrary.h"

namespace {

// The only protocol the muxer may use; it becomes the context's whitelist, so names the muxer
// opens itself resolve to local files.
constexpr char kLocalProtocols[] = "file";

// `fileName` as the libraries read a name: a relative one starts with "./", so that no
// part before a colon ("clip:1.flv") is taken for a protocol.
std::string LocalPath(const std::string& fileName) {
  // For example "clip:1.flv" becomes "./clip:1.flv", while "/tmp/a.mp4" is kept as it is.
  return fileName.starts_with('/') ? fileName : "./" + fileName;
}

// Audio muxers whose default video codec exists only for cover art: a converted
// video must not become their picture.
const char* const kCoverArtOnlyMuxers[] = {"mp3", "flac"};

// For example the mp3 muxer gives false even though it names a default video codec; any other
// muxer gives true exactly when it names one.
bool HasDefaultVideo(const AVOutputFormat* format) {
  for (const char* name : kCoverArtOnlyMuxers) {
    if (std::strcmp(format->name, name) == 0) return false;
  }
  return format->video_codec != AV_CODEC_ID_NONE;
}

// An empty value sets no tag, so options left unset leave the metadata untouched.
void SetTag(AVDictionary** metadata, const char* key, const std::string& value) {
  if (!value.empty()) lavu.av_dict_set(metadata, key, value.c_str(), 0);
}

// 8-bit 4:2:0 pictures: what every player and device decodes.
bool IsDeviceSafe(AVPixelFormat format) {
  // Passes only three-component formats with chroma halved both ways, no RGB, hardware, palette or
  // bitstream flag, and 8 bits in each component. For example yuv420p passes, yuv444p fails on the
  // chroma width and yuv420p10 fails on depth.
  const AVPixFmtDescriptor* d = lavu.av_pix_fmt_desc_get(format);
  if (d == nullptr || d->nb_components != 3 || d->log2_chroma_w != 1 || d->log2_chroma_h != 1 ||
      (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL |
                   AV_PIX_FMT_FLAG_BITSTREAM))) {
    return false;
  }
  for (int c = 0; c < d->nb_components; ++c) {
    if (d->comp[c].depth != 8) return false;
  }
  return true;
}

// The encoder's picture format. A given one stands where the encoder takes it. Without
// one, the source's format where it is device-safe (or the encoder can only take what
// it lists otherwise), else the encoder's first device-safe format; else the source's
// where listed, else the encoder's first.
AVPixelFormat EncoderPixelFormat(const AVCodec* codec, int wanted, bool given) {
  // Trace: the source is yuv422p, not given, and the encoder lists yuv422p then yuv420p. yuv422p
  // is not device-safe, so the loop below returns yuv420p. Had the format been given, yuv422p
  // would stand because it is listed.
  const auto format = static_cast<AVPixelFormat>(wanted);
  if (codec == nullptr || codec->pix_fmts == nullptr) {
    // An encoder that lists no formats takes the wanted one if the library knows it, else yuv420p.
    return lavu.av_pix_fmt_desc_get(format) != nullptr ? format : AV_PIX_FMT_YUV420P;
  }
  const AVPixelFormat* listed = codec->pix_fmts;
  auto lists = [listed](AVPixelFormat f) {
    for (const AVPixelFormat* p = listed; *p != AV_PIX_FMT_NONE; ++p) {
      if (*p == f) return true;
    }
    return false;
  };
  if (given || IsDeviceSafe(format)) return lists(format) ? format : listed[0];
  for (const AVPixelFormat* p = listed; *p != AV_PIX_FMT_NONE; ++p) {
    if (IsDeviceSafe(*p)) return *p;
  }
  // Reached only when the encoder lists no device-safe format at all.
  return lists(format) ? format : listed[0];
}

// `extent` rounded down to whole chroma samples of `format` (even for 4:2:0): a source's
// odd size is kept as it is only by some encoders, H.264, H.265 and AV1 refuse it.
int WholeChromaSamples(int extent, AVPixelFormat format, bool vertical) {
  const AVPixFmtDescriptor* descriptor = lavu.av_pix_fmt_desc_get(format);
  if (descriptor == nullptr) return extent;
  // The step is 2 for 4:2:0 and 1 for 4:4:4. A width of 1921 becomes 1920, while an extent of at
  // most one step (0, 1, 2) is returned unchanged.
  const int step = 1 << (vertical ? descriptor->log2_chroma_h : descriptor->log2_chroma_w);
  return extent > step ? extent - extent % step : extent;
}

// Copies a 64-coefficient matrix into memory the codec context frees itself.
uint16_t* CodecOwnedMatrix(const AVMemPtr<uint16_t>& matrix) {
  // A null matrix yields null, which leaves the codec's built-in matrix in use.
  if (!matrix) return nullptr;
  auto* copy = static_cast<uint16_t*>(lavu.av_malloc(64 * sizeof(uint16_t)));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, matrix.get(), 64 * sizeof(uint16_t));
  return copy;
}

// "start,end,q/start,end,q/...": q of 1 or more is a quantiser, less a quality factor.
bool ParseRateControlOverride(const std::string& text, AVCodecContext* codec) {
  std::vector<RcOverride> entries;
  size_t at = 0;
  // After the last segment `end` equals the size, so `at` passes it and the loop stops. A trailing
  // '/' instead leaves an empty final segment, which sscanf cannot read, so the whole text is
  // refused.
  while (at <= text.size() && !text.empty()) {
    const size_t end = std::min(text.find('/', at), text.size());
    int start = 0, stop = 0, q = 0;
    if (std::sscanf(text.substr(at, end - at).c_str(), "%d,%d,%d", &start, &stop, &q) != 3)
      return false;
    RcOverride entry{};
    entry.start_frame = start;
    entry.end_frame = stop;
    entry.qscale = q >= 1 ? q : 0;
    entry.quality_factor = q >= 1 ? 1.0f : -q / 100.0f;
    entries.push_back(entry);
    at = end + 1;
  }
  if (entries.empty()) return true;
  // The array comes from av_malloc because the codec context frees rc_override together with
  // itself.
  auto* array = static_cast<RcOverride*>(lavu.av_malloc(entries.size() * sizeof(RcOverride)));
  if (array == nullptr) throw std::bad_alloc();
  std::memcpy(array, entries.data(), entries.size() * sizeof(RcOverride));
  codec->rc_override = array;
  codec->rc_override_count = static_cast<int>(entries.size());
  return true;
}

// Applies the private options meant for this kind of encoder; unknown names stay unused.
void ApplyPrivateOptions(AVCodecContext* codec, const DictionaryPtr& options) {
  if (!options || codec->priv_data == nullptr) return;
  const AVDictionaryEntry* entry = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX visits every entry. av_opt_set's result is not
  // checked, so names the encoder lacks are skipped quietly and the dictionary is left whole for
  // later streams.
  while ((entry = lavu.av_dict_get(options.get(), "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    lavu.av_opt_set(codec->priv_data, entry->key, entry->value, 0);
  }
}

// A new stream of `container` and the settings of its encoder (or of its copy), of
// `type`, with the tag the options gave. Throws FFMpegException.
std::pair<AVStream*, CodecContextPtr> NewStream(AVFormatContext* container,
                                                const CodecChoice& choice, AVMediaType type,
                                                const StreamKindOptions& kind) {
  AVStream* stream = lavf.avformat_new_stream(container, nullptr);
  // For a copied stream choice.codec is null, and the context then holds only the library
  // defaults.
  CodecContextPtr codec(stream != nullptr ? lavc.avcodec_alloc_context3(choice.codec) : nullptr);
  if (stream == nullptr || !codec) throw FFMpegException("Could not alloc stream");
  codec->codec_type = type;
  codec->codec_id = choice.id;
  if (kind.codecTag != 0) codec->codec_tag = kind.codecTag;
  return {stream, std::move(codec)};
}

// Any letter other than 'v' or 'a' is taken as subtitle.
AVMediaType MapMediaType(char letter) {
  return letter == 'v'   ? AVMEDIA_TYPE_VIDEO
         : letter == 'a' ? AVMEDIA_TYPE_AUDIO
                         : AVMEDIA_TYPE_SUBTITLE;
}

// Turns the maps from `first` on (the output being opened) that name a media type into
// one map per input stream they match, in stream order. True when there was one; the
// output's streams then follow its maps. False with `error` set for a map naming an
// input that is not open.
bool ExpandTypeMaps(std::vector<TStreamMap>& maps, size_t first,
                    const std::vector<InputFile>& inputs, std::string& error) {
  // Maps before `first` belong to earlier outputs and are kept unchanged. If every map from
  // `first` on is a plain one, the result is false and the caller makes streams by kind instead of
  // by map.
  if (first >= maps.size()) return false;  // none given for this output
  bool byType = false;
  // On any error `maps` is left untouched, because the expansion is built in a copy.
  std::vector<TStreamMap> expanded(maps.begin(), maps.begin() + static_cast<long>(first));
  for (size_t m = first; m < maps.size(); ++m) {
    const TStreamMap& map = maps[m];
    if (map.mediaType == '\0') {
      expanded.push_back(map);
      continue;
    }
    byType = true;
    if (map.fileIndex < 0 || map.fileIndex >= static_cast<int>(inputs.size())) {
      error = Format("Could not find input file #%d", map.fileIndex);
      return false;
    }
    const AVFormatContext* input = inputs[map.fileIndex].Context();
    int seen = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
      if (input->streams[i]->codecpar->codec_type != MapMediaType(map.mediaType)) continue;
      // A negative ofType takes every stream of the type; otherwise only the ofType-th one does.
      // Trace: type 'a', ofType 1, input streams v,a,a. Stream 1 is counted as audio 0 and stream
      // 2 as audio 1, so the map {0,2,0,2} is added. A type map that matches nothing adds no map.
      if (map.ofType < 0 || seen++ == map.ofType) {
        const int stream = static_cast<int>(i);
        expanded.push_back({map.fileIndex, stream, map.fileIndex, stream});
      }
    }
  }
  // The limit counts the maps of earlier outputs too.
  if (expanded.size() > static_cast<size_t>(MAX_STREAM_MAPS)) {
    error = Format("Too many stream maps (at most %d)", MAX_STREAM_MAPS);
    return false;
  }
  maps = std::move(expanded);
  return byType;
}

}  // namespace

// context_ is declared first, so it is copied before the references bind to the engine objects it
// points at; those objects outlive the opening.
OutputOpening::OutputOpening(const OpeningContext& context)
    : context_(context),
      options_(context_.options),
      inputFiles_(context_.inputs),
      outputFiles_(context_.outputs) {}

// A kind counts as present if any stream of any input has that type. Data and attachment streams
// count for nothing, and any other type throws.
OutputOpening::StreamKinds OutputOpening::InputStreamKinds() const {
  StreamKinds kinds;
  for (const InputFile& input : inputFiles_) {
    for (unsigned i = 0; i < input.Context()->nb_streams; ++i) {
      switch (input.Context()->streams[i]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
          kinds.video = true;
          break;
        case AVMEDIA_TYPE_AUDIO:
          kinds.audio = true;
          break;
        case AVMEDIA_TYPE_SUBTITLE:
          kinds.subtitle = true;
          break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_ATTACHMENT:
          break;
        default:
          throw FFMpegException("invalid codec_type of input file");
      }
    }
  }
  return kinds;
}

bool OutputOpening::Open(const std::string& fileName) {
  const AVOutputFormat* format = options_.outputFormat;
  // Without a given format, the library guesses one from the file name.
  if (format == nullptr) format = lavf.av_guess_format(nullptr, fileName.c_str(), nullptr);
  const bool opened = format != nullptr
                          ? OpenOutputFile(fileName, format)
                          : (SetLastError(Format("Unable to find a suitable output format for '%s'",
                                                 fileName.c_str())),
                             false);
  // Both formats are cleared whether or not the opening worked, so the next file starts with none
  // given.
  options_.inputFormat = nullptr;
  options_.outputFormat = nullptr;
  return opened;
}

bool OutputOpening::OpenOutputFile(const std::string& fileName, const AVOutputFormat* format) {
  if (outputFiles_.size() >= MAX_FILES) {
    SetLastError(Format("Too many output files (at most %d)", MAX_FILES));
    return false;
  }
  // The check is by file identity, so a different name for an opened input is refused too.
  if (const InputFile* same = InputOfSameFile(fileName)) {
    SetLastError(
        Format("Output file '%s' is the input file '%s'", fileName.c_str(), same->name.c_str()));
    return false;
  }
  OutputFile output;
  output.name = fileName;
  // The source key is taken from the first input's media only; with no inputs it is empty.
  output.rules = {.neverReplace = options_.neverReplace,
                  .stopped = options_.stoppedFile,
                  .sourceKey = inputFiles_.empty()
                                   ? std::string()
                                   : stopped_parts::SourceKey(inputFiles_[0].media)};
  output.context.reset(lavf.avformat_alloc_context());
  if (!output.context) {
    SetLastError(
        Format("Could not open '%s': %s", fileName.c_str(), SystemErrorText(ENOMEM).c_str()));
    return false;
  }
  AVFormatContext* context = output.context.get();
  context->oformat = format;
  // The url is duplicated with av_strdup because the format context frees it itself.
  context->url = lavu.av_strdup(LocalPath(fileName).c_str());
  // Whatever the muxer opens by name (its own files, a second pass over its output) is a
  // local file too.
  context->protocol_whitelist = lavu.av_strdup(kLocalProtocols);

  StreamKinds wanted;
  // A kind is wanted when the container has a default codec for it, it is copied, or a codec is
  // named. It is then kept only if some input has that kind, which is checked only when inputs
  // exist, and finally dropped if disabled. For example an mp3 output of a video input, with no
  // video codec named, gets no video.
  wanted.video =
      HasDefaultVideo(format) || options_.video.streamCopy || !options_.video.codecName.empty();
  wanted.audio = format->audio_codec != AV_CODEC_ID_NONE || options_.audio.streamCopy ||
                 !options_.audio.codecName.empty();
  wanted.subtitle = options_.subtitle.streamCopy || format->subtitle_codec != AV_CODEC_ID_NONE ||
                    !options_.subtitle.codecName.empty();
  if (!inputFiles_.empty()) {
    try {
      const StreamKinds present = InputStreamKinds();
      wanted.video = wanted.video && present.video;
      wanted.audio = wanted.audio && present.audio;
      wanted.subtitle = wanted.subtitle && present.subtitle;
    } catch (const std::exception& e) {
      SetLastError(Format("check_audio_video_sub_inputs fail: %s", e.what()));
      return false;
    }
  }
  wanted.video = wanted.video && !options_.video.disable;
  wanted.audio = wanted.audio && !options_.audio.disable;
  wanted.subtitle = wanted.subtitle && !options_.subtitle.disable;

  struct StreamStep {
    bool wanted;
    void (OutputOpening::*create)(OutputFile&);
    const char* failure;
  };
  const StreamStep steps[] = {
      {wanted.video, &OutputOpening::NewVideoStream, "new_video_stream fail: %s"},
      {wanted.audio, &OutputOpening::NewAudioStream, "new_audio_stream fail: %s"},
      {wanted.subtitle, &OutputOpening::NewSubtitleStream, "new_subtitle_stream fail: %s"},
  };
  // Indexed by AVMediaType: video 0, audio 1, data 2, subtitle 3. Data has no step, and the
  // disabled test below keeps any type without a step from reaching this table.
  const StreamStep* const stepOf[] = {&steps[0], &steps[1], nullptr, &steps[2]};  // by type
  // Counts the earlier outputs' streams as the number of maps they used.
  size_t mapsBefore = 0;  // the maps of the outputs opened before this one
  for (const OutputFile& opened : outputFiles_) mapsBefore += opened.streams.size();
  std::string mapError;
  std::vector<const StreamStep*> order;
  const bool byMaps = ExpandTypeMaps(options_.streamMaps, mapsBefore, inputFiles_, mapError);
  if (byMaps) {
    // One stream per map, of its stream's type; maps of a disabled type are dropped.
    auto& maps = options_.streamMaps;
    // Erasing a map leaves `m` where it is, so the map that moved into its place is examined next.
    for (size_t m = mapsBefore; m < maps.size();) {
      const int file = maps[m].fileIndex, index = maps[m].streamIndex;
      if (file < 0 || file >= static_cast<int>(inputFiles_.size()) || index < 0 ||
          index >= static_cast<int>(inputFiles_[file].Context()->nb_streams)) {
        SetLastError(Format("Could not find input stream #%d.%d", file, index));
        return false;
      }
      const int type = inputFiles_[file].Context()->streams[index]->codecpar->codec_type;
      const bool disabled = type == AVMEDIA_TYPE_VIDEO      ? options_.video.disable
                            : type == AVMEDIA_TYPE_AUDIO    ? options_.audio.disable
                            : type == AVMEDIA_TYPE_SUBTITLE ? options_.subtitle.disable
                                                            : true;
      if (disabled) {
        maps.erase(maps.begin() + static_cast<long>(m));
        continue;
      }
      // Streams are made in the order of the maps, not grouped by kind.
      order.push_back(stepOf[type]);
      ++m;
    }
  } else if (!mapError.empty()) {
    SetLastError(mapError);
    return false;
  } else {
    // Without maps the order is always video, audio, subtitle.
    for (const StreamStep& step : steps) {
      if (step.wanted) order.push_back(&step);
    }
  }
  // The disable switches hold for this file only. A stream takes its type's codec choice
  // with it; streams made by maps all take the one given for the file.
  options_.video.disable = options_.audio.disable = options_.subtitle.disable = false;
  StreamKindOptions* const kinds[] = {&options_.video, &options_.audio, &options_.subtitle};
  // Saved before any stream is made. With maps the names are restored before each step, so a
  // second audio map gets the same codec name and copy switch as the first.
  std::pair<std::string, bool> given[std::size(kinds)];  // codec name and copy, by kind
  for (size_t k = 0; k < std::size(kinds); ++k)
    given[k] = {kinds[k]->codecName, kinds[k]->streamCopy};
  for (const StreamStep* step : order) {
    for (size_t k = 0; byMaps && k < std::size(kinds); ++k)
      std::tie(kinds[k]->codecName, kinds[k]->streamCopy) = given[k];
    try {
      (this->*step->create)(output);
    } catch (const std::exception& e) {
      // Each step's failure text has its own %s for the exception's message. The output is then
      // not added.
      SetLastError(Format(step->failure, e.what()));
      return false;
    }
  }

  // Seconds since the epoch, written as UTC text; 0 means no creation time.
  if (options_.recordingTimestampS != 0) {
    const std::time_t seconds = static_cast<std::time_t>(options_.recordingTimestampS);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
    SetTag(&context->metadata, "creation_time", text);
  }
  SetTag(&context->metadata, "title", options_.title);
  SetTag(&context->metadata, "author", options_.author);
  // The author option fills both the author and the artist tag.
  SetTag(&context->metadata, "artist", options_.author);
  SetTag(&context->metadata, "copyright", options_.copyright);
  SetTag(&context->metadata, "comment", options_.comment);
  SetTag(&context->metadata, "album", options_.album);
  SetTag(&context->metadata, "genre", options_.genre);
  // Year and track are tagged only when positive.
  if (options_.year > 0) SetTag(&context->metadata, "date", std::to_string(options_.year));
  if (options_.track > 0) SetTag(&context->metadata, "track", std::to_string(options_.track));

  // Formats that need a frame number in the name get EDOM when the name lacks a number pattern.
  if ((format->flags & AVFMT_NEEDNUMBER) && !lavf.av_filename_number_test(fileName.c_str())) {
    SetLastError(OpenErrorText(fileName, AVERROR(EDOM)));
    return false;
  }
  // Formats flagged AVFMT_NOFILE get no target, and their pb stays unset.
  if (!(format->flags & AVFMT_NOFILE)) {
    output.target = std::make_unique<OutputTarget>();
    if (!output.target->Create(fileName, output.rules)) {
      SetLastError(
          Format("Could not open '%s': %s", fileName.c_str(), output.target->ErrorText().c_str()));
      return false;
    }
    context->pb = output.target->Io();
    // From here on the muxer knows the file it writes by the name it has.
    lavu.av_free(context->url);
    context->url = lavu.av_strdup(LocalPath(output.target->WrittenName()).c_str());
  }

  // Seconds become microseconds: 0.7 gives 700000.
  context->max_delay = static_cast<int>(options_.muxMaxDelayS * 1000000);
  AVDictionary* muxer = nullptr;
  // The kept options are copied so the library's dictionary stays whole for later outputs.
  if (const DictionaryPtr& kept = context_.library.MuxerOptions())
    lavu.av_dict_copy(&muxer, kept.get(), 0);
  lavu.av_dict_set(&muxer, "preload",
                   std::to_string(static_cast<int>(options_.muxPreloadS * 1000000)).c_str(), 0);
  // A negative loop count means none was given, and no "loop" option is set.
  if (options_.loopOutput >= 0)
    lavu.av_dict_set(&muxer, "loop", std::to_string(options_.loopOutput).c_str(), 0);
  output.muxerOptions.reset(muxer);
  context_.library.Replay(context, context_.library.FormatContext(), AV_OPT_FLAG_ENCODING_PARAM);
  // The output is added only here, so every earlier failure leaves outputFiles_ as it was.
  outputFiles_.push_back(std::move(output));
  return true;
}

const InputFile* OutputOpening::InputOfSameFile(const std::string& fileName) const {
  struct stat status {};
  // A file that does not exist yet cannot be an input, so a failing stat means no match.
  if (::stat(fileName.c_str(), &status) != 0) return nullptr;
  for (const InputFile& input : inputFiles_) {
    for (const struct stat& read : {input.media, input.script}) {
      // Each input's media and script are compared; a zero inode marks a record never filled, such
      // as an input without a script.
      if (read.st_ino != 0 && SameIdentity(read, status)) return &input;
    }
  }
  return nullptr;
}

void OutputOpening::NewVideoStream(OutputFile& output) {
  AVFormatContext* container = output.context.get();
  const StreamKindOptions::Ending ending{options_.video};

  CodecChoice choice;
  if (!options_.video.streamCopy) {
    // Without a name the codec is guessed from the container and the url; a stream copy looks up
    // no codec at all.
    if (options_.video.codecName.empty()) {
      choice.id = lavf.av_guess_codec(container->oformat, nullptr, container->url, nullptr,
                                      AVMEDIA_TYPE_VIDEO);
    } else {
      std::string error;
      if (!FindCodecByName(options_.video.codecName, AVMEDIA_TYPE_VIDEO, true, choice, error)) {
        SetLastError(error);
        throw FFMpegException(error);
      }
    }
    if (choice.codec == nullptr) choice.codec = lavc.avcodec_find_encoder(choice.id);
  }

  auto [stream, codec] = NewStream(container, choice, AVMEDIA_TYPE_VIDEO, options_.video);

  AVCodecContext* videoDefault = context_.library.CodecContext(AVMEDIA_TYPE_VIDEO);
  // Bit 1 forces a global header and bit 2 a local one, so 3 sets both. With 0 the container's
  // AVFMT_GLOBALHEADER flag decides. The flags also go on the library's default video context,
  // which is replayed onto the codec below.
  const int globalHeader = options_.videoGlobalHeader;
  if ((globalHeader & 1) ||
      (globalHeader == 0 && (container->oformat->flags & AVFMT_GLOBALHEADER))) {
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (videoDefault != nullptr) videoDefault->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (globalHeader & 2) {
    codec->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    if (videoDefault != nullptr) videoDefault->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
  }

  OutputStreamSetup setup;
  setup.stream = stream;
  if (options_.video.streamCopy) {
    setup.streamCopy = true;
  } else {
    // Without a given rate, 25 fps is used. The time base is the inverse, so 30000/1001 gives
    // 1001/30000.
    const AVRational rate = options_.frameRate.num != 0 ? options_.frameRate : AVRational{25, 1};
    context_.library.Replay(codec.get(), videoDefault,
                            AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_VIDEO_PARAM);
    ApplyPrivateOptions(codec.get(), context_.library.EncoderOptions(AVMEDIA_TYPE_VIDEO));
    codec->time_base = {rate.den, rate.num};
    // Trace for 24/1 with supported 24000/1001 and 25/1: the distances are 24/1001, or 23976 in
    // millionths, and 1/1, or 1000000. So 24000/1001 wins and the time base becomes 1001/24000.
    if (choice.codec != nullptr && choice.codec->supported_framerates != nullptr) {
      // The codec's nearest rate; the first of equals wins.
      AVRational best{0, 0};
      int64_t bestDistance = INT64_MAX;
      for (const AVRational* r = choice.codec->supported_framerates; r->num != 0; ++r) {
        int num = 0, den = 0;
        lavu.av_reduce(&num, &den,
                       std::llabs(static_cast<int64_t>(r->num) * rate.den -
                                  static_cast<int64_t>(rate.num) * r->den),
                       static_cast<int64_t>(r->den) * rate.den, INT_MAX);
        const int64_t distance = static_cast<int64_t>(num) * 1000000 / std::max(den, 1);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = *r;
        }
      }
      if (best.num != 0) codec->time_base = {best.den, best.num};
    }
    codec->pix_fmt =
        EncoderPixelFormat(choice.codec, options_.framePixelFormat, options_.pixelFormatGiven);
    // Sizes given, crops and pads are even already; the source's own may be odd.
    codec->width = WholeChromaSamples(options_.frameWidth + options_.padLeft + options_.padRight,
                                      codec->pix_fmt, false);
    codec->height = WholeChromaSamples(options_.frameHeight + options_.padTop + options_.padBottom,
                                       codec->pix_fmt, true);
    // The sample aspect is the display aspect times height over width. For example 16/9 at 720x576
    // gives about 1.4222, which is reduced to 64/45.
    if (options_.frameAspectRatio != 0 && codec->width > 0) {
      codec->sample_aspect_ratio =
          lavu.av_d2q(options_.frameAspectRatio * codec->height / codec->width, 255);
      stream->sample_aspect_ratio = codec->sample_aspect_ratio;
    }
    if (options_.intraOnly) codec->gop_size = 0;
    // qscale 3 gives lambda 3 × FF_QP2LAMBDA (118), or 354. sameQuality with qscale 0 sets the
    // flag with quality 0.
    if (options_.videoQScale != 0 || options_.sameQuality) {
      codec->flags |= AV_CODEC_FLAG_QSCALE;
      setup.quality = FF_QP2LAMBDA * options_.videoQScale;
      codec->global_quality = static_cast<int>(setup.quality);
    }
    codec->intra_matrix = CodecOwnedMatrix(options_.intraMatrix);
    codec->inter_matrix = CodecOwnedMatrix(options_.interMatrix);
    if (!options_.rcOverride.empty() &&
        !ParseRateControlOverride(options_.rcOverride, codec.get())) {
      throw FFMpegException("error parsing rc_override");
    }
    // An unset occupancy becomes three quarters of the buffer: 2000000 gives 1500000, and a 0
    // buffer leaves it 0.
    if (codec->rc_initial_buffer_occupancy == 0) {
      codec->rc_initial_buffer_occupancy = codec->rc_buffer_size * 3 / 4;
    }
    // The precision option is in bits, while the field counts beyond 8: 8 stores 0 and 10 stores
    // 2.
    codec->intra_dc_precision = options_.intraDcPrecision - 8;
    if (options_.doPsnr) codec->flags |= AV_CODEC_FLAG_PSNR;
    if (options_.pass == 1) codec->flags |= AV_CODEC_FLAG_PASS1;
    if (options_.pass == 2) codec->flags |= AV_CODEC_FLAG_PASS2;
  }
  setup.codec = std::move(codec);
  output.streams.push_back(std::move(setup));
}

void OutputOpening::NewAudioStream(OutputFile& output) {
  AVFormatContext* container = output.context.get();
  const StreamKindOptions::Ending ending{options_.audio};

  CodecChoice choice;
  if (!options_.audio.streamCopy) {
    // The container's guess stands unless a codec name is given, in which case FindCodecByName
    // fills the choice.
    choice.id = lavf.av_guess_codec(container->oformat, nullptr, container->url, nullptr,
                                    AVMEDIA_TYPE_AUDIO);
    std::string error;
    if (!options_.audio.codecName.empty() &&
        !FindCodecByName(options_.audio.codecName, AVMEDIA_TYPE_AUDIO, true, choice, error)) {
      SetLastError(error);
      throw FFMpegException(error);
    }
    // With the AMR-NB adapter chosen, no encoder is looked up by id.
    if (choice.codec == nullptr && !choice.amrNbAdapter)
      choice.codec = lavc.avcodec_find_encoder(choice.id);
  }

  auto [stream, codec] = NewStream(container, choice, AVMEDIA_TYPE_AUDIO, options_.audio);
  // Unlike video, audio follows only the container's flag; there is no option to force it.
  if (container->oformat->flags & AVFMT_GLOBALHEADER) {
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVCodecContext* audioDefault = context_.library.CodecContext(AVMEDIA_TYPE_AUDIO);
    if (audioDefault != nullptr) audioDefault->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }

  OutputStreamSetup setup;
  setup.stream = stream;
  setup.amrNbAdapter = choice.amrNbAdapter;
  if (options_.audio.streamCopy) {
    setup.streamCopy = true;
  } else {
    context_.library.Replay(codec.get(), context_.library.CodecContext(AVMEDIA_TYPE_AUDIO),
                            AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_AUDIO_PARAM);
    ApplyPrivateOptions(codec.get(), context_.library.EncoderOptions(AVMEDIA_TYPE_AUDIO));
    // -99999 or less marks the audio qscale as not given.
    if (options_.audioQScale > -99999.0f) {
      codec->flags |= AV_CODEC_FLAG_QSCALE;
      setup.quality = FF_QP2LAMBDA * options_.audioQScale;
      codec->global_quality = static_cast<int>(setup.quality);
    }
  }
  // Layout, rate and time base are set for copied streams too. The old layout is released first,
  // and the channel count's default layout replaces it.
  lavu.av_channel_layout_uninit(&codec->ch_layout);
  lavu.av_channel_layout_default(&codec->ch_layout, options_.audioChannels);
  codec->sample_rate = options_.audioSampleRate;
  codec->time_base = {1, options_.audioSampleRate};
  // Only the first three letters are kept; an empty language sets no tag.
  SetTag(&stream->metadata, "language", options_.audio.language.substr(0, 3));
  setup.codec = std::move(codec);
  output.streams.push_back(std::move(setup));
}

void OutputOpening::NewSubtitleStream(OutputFile& output) {
  const StreamKindOptions::Ending ending{options_.subtitle};

  CodecChoice choice;
  if (!options_.subtitle.streamCopy) {
    std::string error;
    // Every encoded subtitle stream needs a codec found by name; there is no guess from the
    // container here.
    if (!FindCodecByName(options_.subtitle.codecName, AVMEDIA_TYPE_SUBTITLE, true, choice, error)) {
      SetLastError(error);
      throw FFMpegException(error);
    }
  }
  auto [stream, codec] =
      NewStream(output.context.get(), choice, AVMEDIA_TYPE_SUBTITLE, options_.subtitle);
  OutputStreamSetup setup;
  setup.stream = stream;
  setup.streamCopy = options_.subtitle.streamCopy;
  SetTag(&stream->metadata, "language", options_.subtitle.language.substr(0, 3));
  setup.codec = std::move(codec);
  output.streams.push_back(std::move(setup));
}
