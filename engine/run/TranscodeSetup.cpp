// The first half of a run: working records, source choice, the stages' set-up, codecs
// and headers.

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Text.h"
#include "engine/codecs/CodecThreads.h"
#include "engine/files/StreamChecks.h"
#include "engine/run/TranscodeRun.h"
#include "media/DisplayMatrix.h"
#include "media/FormatLibrary.h"

namespace {

// Containers that place their sound by its samples alone, from the file's start: a late
// start or a gap needs silence to keep the sound with the pictures.
constexpr const char* kSoundPlacedBySamples[] = {"avi", "flv", "wav", "swf"};

// The tags "map_meta_data" copies, where the output's container has a place for them.
constexpr const char* kCopiedTags[] = {
    "title", "author", "artist", "album_artist", "copyright",     "comment",  "description",
    "album", "date",   "track",  "genre",        "creation_time", "location",
};
constexpr const char* kAppleLocation = "com.apple.quicktime.location.ISO6709";

// Returns true when the output format sets AVFMT_NOTIMESTAMPS or its name is exactly one of
// kSoundPlacedBySamples. PrepareAudioEncoding passes the result on as fillGaps. A name only
// containing one of these, such as "avi2", does not match.
bool KeepsNoSoundOffset(const AVOutputFormat* format) {
  if (format->flags & AVFMT_NOTIMESTAMPS) return true;
  return std::any_of(std::begin(kSoundPlacedBySamples), std::end(kSoundPlacedBySamples),
                     [format](const char* name) { return std::strcmp(format->name, name) == 0; });
}

}  // namespace

// Only the context and its options are kept here. No record, stage or codec exists until Execute
// builds them.
TranscodeRun::TranscodeRun(const RunContext& context)
    : context_(context), options_(context.options) {}

// Must run after PrepareStream has marked the encoded streams, because DeinterlaceWanted reads
// encodingNeeded. Module hooks are switched on only when usingVhook is set and the chain holds
// something. The ranges and chain are handed over as pointers into the context.
void TranscodeRun::InitHooks() {
  HookSettings hooks;
  hooks.deinterlace = options_.deinterlace;
  hooks.deinterlaceFlagged = DeinterlaceWanted();
  hooks.modules = options_.usingVhook && !context_.hookChain.Empty();
  hooks.customHook = context_.customHook != nullptr;
  hooks.ranges = &context_.hookRanges;
  hooks.chain = &context_.hookChain;
  hooks_.Init(*this, hooks);
}

// Stream copies and non-video outputs are skipped. A single encoded video output that asks for
// interlaced DCT or motion estimation makes the answer false at once, even if other outputs are
// progressive. With no encoded video at all the answer is also false.
bool TranscodeRun::DeinterlaceWanted() const {
  // Interlaced pictures are woven fields: a progressive output shows them combed, and one
  // scaled down, small as a phone's, blends the fields into each line, every moving
  // edge twice.
  bool anyVideo = false;
  for (const auto& ost : outputStreams_) {
    const AVCodecContext* enc = ost->Encoder();
    if (!ost->encodingNeeded || enc->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    anyVideo = true;
    if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) return false;
  }
  return anyVideo;
}

// A false return tells the caller that no hook is set and that action was left untouched.
bool TranscodeRun::BeforeHook(int64_t ptsUs, THookAction& action) {
  if (!context_.beforeHook) return false;
  context_.beforeHook(ptsUs, action);
  return true;
}

// Precondition: context_.customHook is set, which InitHooks records in hooks.customHook.
void TranscodeRun::CustomHook(THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                              bool& stopHook) {
  context_.customHook(bitmap, frameNumber, ptsUs, update, stopHook);
}

TranscodeRun::~TranscodeRun() {
  // A run that failed may still be encoding: end that before the stages close. One
  // whose encoding was given up leaves the encoder it is in to that thread: closed or
  // freed here, it would go under a call that may yet return.
  if (encodeThread_) {
    // A negative position means no stream's encoding was given up.
    if (const int position = encodeThread_->AbandonedStream(); position >= 0) {
      TOutputStream& ost = *outputStreams_[position];
      // The given-up encoder and the stream's codec setup pass to the thread, which holds them
      // until it is destroyed below.
      encodeThread_->Keep(ost.encoder.GiveUp());
      encodeThread_->Keep(std::shared_ptr<void>(std::move(ost.setup->codec)));
    }
  }
  // The thread is destroyed here, inside the body, so it is gone before the output records and
  // stages it calls into are destroyed as members.
  encodeThread_.reset();
}

// Setup errors are thrown as FFMpegException. An empty return means the run completed; otherwise
// it returns the message of the first input, in file order, that ended early. The order of steps
// matters: sources must be chosen before streams are prepared, streams must be marked before hooks
// and codecs open, and encoders open before the formats are dumped and the headers written.
std::string TranscodeRun::Execute() {
  BuildInputRecords();
  BuildOutputRecords();
  ChooseSources();
  for (size_t n = 0; n < outputStreams_.size(); ++n) {
    // The position is set before PrepareStream because it passes the position to the encoder's
    // setup. The encoding thread also refers to streams by this index in outputStreams_.
    outputStreams_[n]->position = static_cast<int>(n);
    PrepareStream(*outputStreams_[n]);
  }
  LogStreamMapping();
  InitHooks();
  OpenEncoders();
  // The encoding thread takes a core of the task's share; decoding gets the rest.
  const bool overlap = OverlapWanted();
  // For example, with codecThreads at 4 and overlap on, the decoders get 3 threads. With
  // codecThreads at 1 they still get 1.
  OpenDecoders(overlap ? std::max(1, context_.codecThreads - 1) : context_.codecThreads);
  // Only now do the streams hold what the encoders made of their parameters.
  for (size_t k = 0; k < context_.outputs.size(); ++k) {
    const OutputFile& output = context_.outputs[k];
    lavf.av_dump_format(output.context.get(), static_cast<int>(k), output.name.c_str(), 1);
  }
  // Every input's clock starts again at zero with no next stamp known, so the first packet read
  // sets the timeline.
  for (auto& ist : inputStreams_) {
    ist->ptsUs = 0;
    ist->nextPtsUs = AV_NOPTS_VALUE;
    ist->isStart = true;
  }
  // The tags are mapped before the headers are written, since the headers carry them.
  MapMetaData();
  for (MuxStage& muxer : muxers_) muxer.WriteHeader();
  // av_gettime counts microseconds. The report clock starts at the same instant as the run.
  startTimeUs_ = lastReportUs_ = lavu.av_gettime();
  if (overlap) {
    // The thread calls EncodeNow with the output stream's position and stops when stopRequested is
    // set.
    encodeThread_ = std::make_unique<EncodeThread>(
        [this](int stream, const AVFrame* frame) { EncodeNow(*outputStreams_[stream], frame); },
        context_.stopRequested);
    // Each audio stage calls this before it fills a frame for its encoder, so the thread's
    // TakeBack runs first.
    for (auto& ost : outputStreams_)
      ost->audio.SetBeforeWrite([this] { encodeThread_->TakeBack(); });
    Detail("Encoding on a thread of its own");
  }
  ReadLoop();
  CloseDown();
  for (const DemuxStage& demuxer : demuxers_) {
    if (std::string early = demuxer.EndedEarly(); !early.empty()) return early;
  }
  return "";
}

// Inputs are flattened in file order: each demuxer is told how many streams the files before it
// hold, and later becomes the first global index for its own streams. For example, if file 0
// counts 2 streams, stream 1 of file 1 is global index 3. An input whose context is not open stops
// the run.
void TranscodeRun::BuildInputRecords() {
  DemuxSettings settings;
  settings.copyTimestamps = options_.copyTimestamps;
  settings.discontinuityThresholdUs = DiscontinuityThresholdUs();
  settings.dump = options_.doPacketDump;
  settings.hexDump = options_.doHexDump;
  DemuxStage::LineSink detail, dump;
  detail = DetailSink();
  // The packet-dump sink stays empty unless logging is on.
  if (LogOn()) dump = [this](const std::string& line) { Log(1, line); };
  int streamCount = 0;
  demuxers_.resize(context_.inputs.size());
  for (size_t f = 0; f < context_.inputs.size(); ++f) {
    InputFile& input = context_.inputs[f];
    if (input.Context() == nullptr)
      throw FFMpegException("Input file #" + std::to_string(f) + " is not open");
    demuxers_[f].Init(input, static_cast<int>(f), streamCount, settings, detail, dump);
    streamCount += demuxers_[f].StreamCount();
    for (unsigned s = 0; s < input.Context()->nb_streams; ++s) {
      auto ist = std::make_unique<TInputStream>();
      ist->fileIndex = static_cast<int>(f);
      ist->index = static_cast<int>(s);
      ist->stream = input.Context()->streams[s];
      ist->rateEmulation = input.rateEmulation;
      inputStreams_.push_back(std::move(ist));
    }
  }
}

// Every output needs an open context and at least one stream. Stream maps are either absent or
// exactly one per output stream, in output-file then stream order: outputs of 2 and 1 streams need
// 3 maps or none. Each map's source and sync stream must fall inside a demuxer's count, so
// BuildInputRecords must run first.
void TranscodeRun::BuildOutputRecords() {
  size_t total = 0;
  for (const OutputFile& output : context_.outputs) {
    if (output.context == nullptr || output.streams.empty()) {
      throw FFMpegException("Output file does not contain any stream");
    }
    total += output.streams.size();
  }
  const auto& maps = options_.streamMaps;
  if (!maps.empty() && maps.size() != total) {
    throw FFMpegException("Number of stream maps must match number of output streams");
  }
  const int files = static_cast<int>(demuxers_.size());
  for (const TStreamMap& map : maps) {
    if (map.fileIndex < 0 || map.fileIndex >= files || map.streamIndex < 0 ||
        map.streamIndex >= demuxers_[map.fileIndex].StreamCount()) {
      throw FFMpegException(
          Format("Could not find input stream #%d.%d", map.fileIndex, map.streamIndex));
    }
    if (map.syncFileIndex < 0 || map.syncFileIndex >= files || map.syncStreamIndex < 0 ||
        map.syncStreamIndex >= demuxers_[map.syncFileIndex].StreamCount()) {
      throw FFMpegException(
          Format("Could not find sync stream #%d.%d", map.syncFileIndex, map.syncStreamIndex));
    }
  }
  muxers_ = std::vector<MuxStage>(context_.outputs.size());
  for (size_t k = 0; k < muxers_.size(); ++k)
    muxers_[k].Init(context_.outputs[k], static_cast<int>(k));
  for (size_t k = 0; k < context_.outputs.size(); ++k) {
    OutputFile& output = context_.outputs[k];
    for (size_t i = 0; i < output.streams.size(); ++i) {
      auto ost = std::make_unique<TOutputStream>();
      ost->fileIndex = static_cast<int>(k);
      ost->index = static_cast<int>(i);
      // setup points into the output's own stream vector rather than holding a copy.
      ost->setup = &output.streams[i];
      ost->stream = output.streams[i].stream;
      outputStreams_.push_back(std::move(ost));
    }
  }
}

// usableOnly rejects streams that StreamProblem reports on for this kind of use. With programId
// set, only streams of that program are searched, the first one still marked discard wins, and
// there is no fallback: -1 is returned instead. Without a program, the first stream still marked
// discard is taken; otherwise the last stream of the type is taken, even one already chosen.
int TranscodeRun::FindSource(AVMediaType type, bool copy, bool usableOnly) const {
  auto fits = [&](int i) {
    const AVStream& stream = *inputStreams_[i]->stream;
    return stream.codecpar->codec_type == type &&
           (!usableOnly || StreamProblem(stream, copy).empty());
  };
  if (options_.programId != 0) {
    for (size_t f = 0; f < demuxers_.size(); ++f) {
      const AVFormatContext* input = context_.inputs[f].Context();
      for (unsigned p = 0; p < input->nb_programs; ++p) {
        const AVProgram* program = input->programs[p];
        if (program->id != options_.programId) continue;
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s) {
          const unsigned index = program->stream_index[s];
          // Program entries past this demuxer's count are skipped, so the global index stays
          // within this file's streams.
          if (index >= static_cast<unsigned>(demuxers_[f].StreamCount())) continue;
          // For example, program entry 1 in a file whose streams start at global index 2 gives
          // input stream 3.
          const int i = demuxers_[f].FirstStream() + static_cast<int>(index);
          if (inputStreams_[i]->discard && fits(i)) return i;
        }
      }
    }
    return -1;
  }
  for (size_t i = 0; i < inputStreams_.size(); ++i) {
    if (inputStreams_[i]->discard && fits(static_cast<int>(i))) return static_cast<int>(i);
  }
  // An input stream may feed several outputs: the last of the type, used or not.
  for (int i = static_cast<int>(inputStreams_.size()) - 1; i >= 0; --i) {
    if (fits(i)) return i;
  }
  return -1;
}

// Output stream n takes map n when maps are given. Without maps, its source also serves as its
// sync stream.
void TranscodeRun::ChooseSources() {
  const auto& maps = options_.streamMaps;
  for (size_t n = 0; n < outputStreams_.size(); ++n) {
    TOutputStream& ost = *outputStreams_[n];
    const AVMediaType type = ost.Encoder()->codec_type;
    const bool copy = ost.setup->streamCopy;
    auto dumpOutput = [&] {
      const OutputFile& output = context_.outputs[ost.fileIndex];
      lavf.av_dump_format(output.context.get(), ost.fileIndex, output.name.c_str(), 1);
    };
    if (!maps.empty()) {
      const TStreamMap& map = maps[n];
      ost.sourceIndex = demuxers_[map.fileIndex].FirstStream() + map.streamIndex;
      if (inputStreams_[ost.sourceIndex]->stream->codecpar->codec_type != type) {
        dumpOutput();
        throw FFMpegException(Format("Codec type mismatch for mapping #%d.%d -> #%d.%d",
                                     map.fileIndex, map.streamIndex, ost.fileIndex, ost.index));
      }
    } else {
      // A damaged stream is passed over while a sound one of the type is there.
      ost.sourceIndex = FindSource(type, copy, true);
      // The second pass admits damaged streams, so that when only damaged ones exist, the error
      // below names the stream's problem rather than reporting that no stream was found.
      if (ost.sourceIndex < 0) ost.sourceIndex = FindSource(type, copy, false);
      if (ost.sourceIndex < 0) {
        dumpOutput();
        throw FFMpegException(Format("Could not find input stream matching output stream #%d.%d",
                                     ost.fileIndex, ost.index));
      }
    }
    TInputStream& source = *inputStreams_[ost.sourceIndex];
    const std::string problem = StreamProblem(*source.stream, copy);
    if (!problem.empty()) {
      throw FFMpegException(Format("Input stream #%d.%d cannot be %s: %s", source.fileIndex,
                                   source.index, copy ? "copied" : "decoded", problem.c_str()));
    }
    // Clearing discard marks the source as taken, so FindSource's first pass moves on to another
    // stream of the type for the next output.
    source.discard = false;
    ost.syncInput = maps.empty() ? &source
                                 : inputStreams_[demuxers_[maps[n].syncFileIndex].FirstStream() +
                                                 maps[n].syncStreamIndex]
                                       .get();
  }
}

// The language keeps only its first three characters: "english" becomes "eng". The disposition is
// always copied. Stream copies return early, so they never mark an encoder or a decoder as needed.
void TranscodeRun::PrepareStream(TOutputStream& ost) {
  TInputStream& ist = *inputStreams_[ost.sourceIndex];
  // The language and disposition follow the source unless the options gave them.
  if (lavu.av_dict_get(ost.stream->metadata, "language", nullptr, 0) == nullptr) {
    if (const AVDictionaryEntry* language =
            lavu.av_dict_get(ist.stream->metadata, "language", nullptr, 0)) {
      lavu.av_dict_set(&ost.stream->metadata, "language",
                       std::string(language->value).substr(0, 3).c_str(), 0);
    }
  }
  ost.stream->disposition = ist.stream->disposition;

  if (ost.setup->streamCopy) {
    PrepareCopy(ost, ist);
    return;
  }
  switch (ost.Encoder()->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      PrepareAudioEncoding(ost, ist);
      break;
    case AVMEDIA_TYPE_VIDEO:
      PrepareVideoEncoding(ost, ist);
      break;
    // Subtitles need no stage set up here, but are still marked for encoding and decoding below.
    case AVMEDIA_TYPE_SUBTITLE:
      break;
    default:
      throw FFMpegException("invalid codec_type of output stream");
  }
  ost.encodingNeeded = true;
  ist.decodingNeeded = true;
  EncoderSetup encoder;
  encoder.context = ost.Encoder();
  encoder.stream = ost.stream;
  encoder.amrNbAdapter = ost.setup->amrNbAdapter;
  encoder.fileIndex = ost.fileIndex;
  encoder.index = ost.index;
  encoder.position = ost.position;
  encoder.passLogPrefix = options_.passLogFilePrefix;
  ost.encoder.Init(encoder);
}

// Hooks, a custom hook and a volume other than unity all work on decoded frames, so each is
// refused for a copied stream of its type.
void TranscodeRun::PrepareCopy(TOutputStream& ost, TInputStream& ist) {
  switch (ist.stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      if (context_.customHook) {
        throw FFMpegException(
            "-vcodec copy and CustomHook are incompatible (frames are not decoded)");
      }
      if (options_.usingVhook) {
        throw FFMpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
      }
      break;
    case AVMEDIA_TYPE_AUDIO:
      if (options_.audioVolume != kUnityVolume) {
        throw FFMpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
      }
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      break;
    default:
      throw FFMpegException("invalid codec_type of output stream");
  }
  ost.copy.Init(ist.stream, ost.stream, context_.outputs[ost.fileIndex].context->oformat,
                ost.Encoder()->codec_tag, ist.fileIndex, ist.index);
}

// With the adapter, the rate, layout and time base are forced before the resample check below. As
// a result, a source already at the adapter's rate is resampled only for its channels, which the
// audio stage detects itself.
void TranscodeRun::PrepareAudioEncoding(TOutputStream& ost, TInputStream& ist) {
  AVCodecContext* enc = ost.Encoder();
  if (ost.setup->amrNbAdapter) {
    // The adapter encodes 8000 Hz mono only; the resampler brings anything else there.
    enc->sample_rate = AmrNbEncoder::kSampleRateHz;
    lavu.av_channel_layout_uninit(&enc->ch_layout);
    lavu.av_channel_layout_default(&enc->ch_layout, 1);
    enc->time_base = AmrNbEncoder::kTimeBase;
  }
  AudioSyncSettings sync;
  sync.method = options_.audioSyncMethod;
  sync.driftThresholdS = options_.audioDriftThreshold;
  sync.longestFillS = LongestFillS();
  sync.inputDurationS = InputDurationS(ist);
  sync.fillGaps = KeepsNoSoundOffset(context_.outputs[ost.fileIndex].context->oformat);
  // Resampling starts on when the rates differ, for example 44100 Hz to 48000 Hz, or when the sync
  // method is 2 or more. Drift compensation works through the resampler.
  ost.audio.Init(enc, enc->sample_rate != ist.stream->codecpar->sample_rate || sync.method >= 2,
                 sync, DetailSink());
}

// The encoder's pixel format must be described and be one the scaler can produce. Tone mapping is
// chosen only when the source transfer is high dynamic range and its colour is not RGB.
void TranscodeRun::PrepareVideoEncoding(TOutputStream& ost, TInputStream& ist) {
  AVCodecContext* enc = ost.Encoder();
  const AVCodecParameters* in = ist.stream->codecpar;
  const EngineOptions& o = options_;
  const AVPixelFormat format = enc->pix_fmt;
  if (lavu.av_pix_fmt_desc_get(format) == nullptr || !lsws.sws_isSupportedOutput(format)) {
    throw FFMpegException(Format("Output stream #%d.%d: no picture of format %d can be made",
                                 ost.fileIndex, ost.index, static_cast<int>(format)));
  }
  VideoGeometry geometry;
  geometry.cropTop = o.cropTop;
  geometry.cropBottom = o.cropBottom;
  geometry.cropLeft = o.cropLeft;
  geometry.cropRight = o.cropRight;
  geometry.padTop = o.padTop;
  geometry.padBottom = o.padBottom;
  geometry.padLeft = o.padLeft;
  geometry.padRight = o.padRight;
  geometry.padColour = o.padColor;
  geometry.format = format;
  geometry.width = enc->width;
  geometry.height = enc->height;
  geometry.scalerFlags = context_.scalerFlags;
  geometry.turn = StreamTransform(*ist.stream);
  geometry.sourceColour = PictureColour::Of(*in);
  geometry.toneMap = IsHighDynamicRange(in->color_trc) && !geometry.sourceColour.rgb;
  TagEncoderColour(*enc, geometry.sourceColour, geometry.toneMap);
  ost.video.Init(geometry, in->width, in->height, static_cast<AVPixelFormat>(in->format));
}

// Returns the container's duration, not the stream's: 90,000,000 in AV_TIME_BASE units gives 90 s.
// Unknown or non-positive durations give 0.
double TranscodeRun::InputDurationS(const TInputStream& ist) const {
  const AVFormatContext* input = context_.inputs[ist.fileIndex].Context();
  if (input->duration == AV_NOPTS_VALUE || input->duration <= 0) return 0;
  return static_cast<double>(input->duration) / AV_TIME_BASE;
}

void TranscodeRun::LogStreamMapping() {
  // Nothing is logged with negative verbosity or with logging off.
  if (options_.verbosity < 0 || !LogOn()) return;
  Log(1, "Stream mapping:");
  for (const auto& ost : outputStreams_) {
    const TInputStream& source = *inputStreams_[ost->sourceIndex];
    Log(1, Format("  Stream #%d.%d -> #%d.%d", source.fileIndex, source.index, ost->fileIndex,
                  ost->index));
    // The sync stream is noted only when it differs from the source.
    if (ost->syncInput != &source) {
      Log(1, Format(" [sync #%d.%d]", ost->syncInput->fileIndex, ost->syncInput->index));
    }
  }
}

// Runs before the decoders are opened. The extradata of every opened encoder, except those behind
// the adapter, is added to globalHeaderBytes_. The source frame length is set only when the rate
// is sane: 25 fps gives 0.04 s.
void TranscodeRun::OpenEncoders() {
  const auto detail = DetailSink();
  for (auto& ost : outputStreams_) {
    if (!ost->encodingNeeded) continue;
    ost->encoder.Open(context_.codecs, context_.codecThreads, detail);
    AVCodecContext* enc = ost->Encoder();
    if (ost->encoder.Adapter()) continue;
    globalHeaderBytes_ += enc->extradata_size;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      VideoSyncSettings sync;
      sync.method = options_.videoSyncMethod;
      sync.longestFillS = LongestFillS();
      const TInputStream& source = *inputStreams_[ost->sourceIndex];
      if (const AVRational rate = StreamFrameRate(*source.stream); SaneFrameRate(rate))
        sync.sourceFrameS = av_q2d(av_inv_q(rate));
      sync.inputDurationS = InputDurationS(source);
      ost->videoSync.Init(enc->time_base, sync, detail);
    } else if (enc->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      ost->subtitles.Init(enc, ost->stream);
    }
  }
}

// Only inputs chosen for decoding are opened. The detail line reports the thread count the decoder
// actually took, which may differ from the count asked for.
void TranscodeRun::OpenDecoders(int threads) {
  for (auto& ist : inputStreams_) {
    if (!ist->decodingNeeded) continue;
    DecoderSetup setup;
    setup.stream = ist->stream;
    setup.fileIndex = ist->fileIndex;
    setup.index = ist->index;
    setup.threads = threads;
    setup.options = context_.decoderOptions;
    setup.volume = options_.audioVolume;
    ist->decode.Open(setup, context_.codecs);
    const AVCodecContext* dec = ist->decode.Context();
    Detail("input stream #%d.%d: decoder on %d threads (%s)", ist->fileIndex, ist->index,
           dec->thread_count, ThreadingName(dec, dec->codec));
  }
}

// Both file indices are checked before anything is copied. Listed tags overwrite keys of the same
// name, so a later map for the same output wins.
void TranscodeRun::MapMetaData() {
  const int outputs = static_cast<int>(context_.outputs.size());
  const int inputs = static_cast<int>(demuxers_.size());
  for (const TMetaDataMap& map : options_.metaDataMaps) {
    if (map.outFile < 0 || map.outFile >= outputs) {
      throw FFMpegException(Format("Invalid output file index %d map_meta_data(%d,%d)", map.outFile,
                                   map.outFile, map.inFile));
    }
    if (map.inFile < 0 || map.inFile >= inputs) {
      throw FFMpegException(Format("Invalid input file index %d map_meta_data(%d,%d)", map.inFile,
                                   map.outFile, map.inFile));
    }
    const AVFormatContext* in = context_.inputs[map.inFile].Context();
    AVFormatContext* out = context_.outputs[map.outFile].context.get();
    for (const char* key : kCopiedTags) {
      if (const AVDictionaryEntry* entry = lavu.av_dict_get(in->metadata, key, nullptr, 0)) {
        lavu.av_dict_set(&out->metadata, key, entry->value, 0);
      }
    }
    // A phone's place of recording, where the muxers look for it.
    const AVDictionaryEntry* place = lavu.av_dict_get(in->metadata, kAppleLocation, nullptr, 0);
    // The place is not copied when "location" is already set, which includes a location copied
    // from the list just above.
    if (place != nullptr && lavu.av_dict_get(out->metadata, "location", nullptr, 0) == nullptr)
      lavu.av_dict_set(&out->metadata, "location", place->value, 0);
  }
}
