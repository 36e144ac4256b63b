// The first half of a run: working records, source choice, codec parameters,
// conversion contexts, codecs and headers.

#include <cstring>
#include <limits>

#include "engine/codecs/CodecLock.h"
#include "engine/codecs/CodecThreads.h"
#include "engine/codecs/TrialOpen.h"
#include "engine/files/StreamChecks.h"
#include "engine/options/OptionParsing.h"
#include "engine/run/TranscodeRun.h"
#include "media/SupportLibrary.h"

namespace {

constexpr double kMinStreamTimeBase = 0.001;
// Far more than any run writes; a larger "statistics file" is something else.
constexpr long kMaxTwoPassLogBytes = 256L << 20;

FFMpegException EncoderOpenFailure(const TOutputStream& ost) {
  return FFMpegException(
      Format("Error while opening codec for output stream #%d.%d - maybe incorrect "
             "parameters such as bit_rate, rate, width or height",
             ost.fileIndex, ost.index));
}

// The text of the exception a failing encoder of `ost` throws.
std::string EncodingFailureText(const TOutputStream& ost) {
  if (ost.Encoder()->codec_type == AVMEDIA_TYPE_VIDEO) return "Video encoding failed";
  return Format("Audio encoding failed for output stream #%d.%d", ost.fileIndex, ost.index);
}

}  // namespace

TranscodeRun::TranscodeRun(TCustomFFmpeg& engine) : engine_(engine), options_(engine.options_) {
  HookSettings hooks;
  hooks.deinterlace = options_.deinterlace;
  hooks.modules = options_.usingVhook && !engine.hookChain_.Empty();
  hooks.customHook = engine.onCustomHook != nullptr;
  hooks.ranges = &engine.hookRanges_;
  hooks.chain = &engine.hookChain_;
  hooks_.Init(*this, hooks);
}

bool TranscodeRun::BeforeHook(int64_t ptsUs, THookAction& action) {
  if (!engine_.onBeforeHook) return false;
  engine_.PausePoint();
  engine_.onBeforeHook(engine_, ptsUs, action);
  return true;
}

void TranscodeRun::CustomHook(THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                              bool& stopHook) {
  engine_.PausePoint();
  engine_.onCustomHook(engine_, bitmap, frameNumber, ptsUs, update, stopHook);
}

TranscodeRun::~TranscodeRun() {
  // A run that failed may still be encoding: end that before the codecs go.
  encodeThread_.reset();
  // Statistics read for a second pass belong to the run, whether or not the encoder
  // ever opened.
  for (auto& ost : outputStreams_) {
    if (ost->encodingNeeded) lavu.av_freep(&ost->Encoder()->stats_in);
  }
  // Decoders belong to the run: close them here, so the engine's list never holds
  // a codec that is gone.
  CloseDecoders();
}

void TranscodeRun::CloseDecoders() {
  for (auto& ist : inputStreams_) {
    if (!ist->decode.Context()) continue;
    std::lock_guard lock(CodecLock());
    engine_.openDecoders_.remove(ist->decode.Context());
    ist->decode.Close().reset();
  }
}

void TranscodeRun::Execute() {
  BuildInputRecords();
  BuildOutputRecords();
  ChooseSources();
  for (size_t n = 0; n < outputStreams_.size(); ++n) {
    outputStreams_[n]->position = static_cast<int>(n);
    PrepareStream(*outputStreams_[n], static_cast<int>(n));
  }
  LogStreamMapping();
  OpenEncoders();
  // The encoding thread takes a core of the task's share; decoding gets the rest.
  const bool overlap = OverlapWanted();
  OpenDecoders(overlap ? std::max(1, engine_.CodecThreads() - 1) : engine_.CodecThreads());
  // Only now do the streams hold what the encoders made of their parameters.
  for (size_t k = 0; k < engine_.outputFiles_.size(); ++k) {
    const OutputFile& output = engine_.outputFiles_[k];
    lavf.av_dump_format(output.context.get(), static_cast<int>(k), output.name.c_str(), 1);
  }
  for (auto& ist : inputStreams_) {
    ist->ptsUs = 0;
    ist->nextPtsUs = AV_NOPTS_VALUE;
    ist->isStart = true;
  }
  MapMetaData();
  WriteHeaders();
  startTimeUs_ = lastReportUs_ = lavu.av_gettime();
  if (overlap) {
    encodeThread_ = std::make_unique<EncodeThread>(
        [this](int stream, const AVFrame* frame) { EncodeNow(*outputStreams_[stream], frame); });
    Detail("Encoding on a thread of its own");
  }
  ReadLoop();
  CloseDown();
}

void TranscodeRun::BuildInputRecords() {
  DemuxSettings settings;
  settings.copyTimestamps = options_.copyTimestamps;
  settings.discontinuityThresholdUs = DiscontinuityThresholdUs();
  settings.dump = options_.doPacketDump;
  settings.hexDump = options_.doHexDump;
  DemuxStage::LineSink detail, dump;
  if (DetailsOn()) detail = [this](const std::string& line) { engine_.Log(1, line); };
  if (engine_.onLog) dump = [this](const std::string& line) { engine_.Log(1, line); };
  int streamCount = 0;
  demuxers_.resize(engine_.inputFiles_.size());
  for (size_t f = 0; f < engine_.inputFiles_.size(); ++f) {
    InputFile& input = engine_.inputFiles_[f];
    if (input.Context() == nullptr)
      throw FFMpegException("Input file #" + std::to_string(f) + " is not open");
    demuxers_[f].Init(input, streamCount, settings, detail, dump);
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
  outPacket_.reset(lavc.av_packet_alloc());
  if (!outPacket_) throw FFMpegException("av_mallocz fail");
}

void TranscodeRun::BuildOutputRecords() {
  size_t total = 0;
  for (const OutputFile& output : engine_.outputFiles_) {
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
  muxers_ = std::vector<MuxStage>(engine_.outputFiles_.size());
  for (size_t k = 0; k < muxers_.size(); ++k)
    muxers_[k].Init(engine_.outputFiles_[k], static_cast<int>(k));
  for (size_t k = 0; k < engine_.outputFiles_.size(); ++k) {
    OutputFile& output = engine_.outputFiles_[k];
    for (size_t i = 0; i < output.streams.size(); ++i) {
      auto ost = std::make_unique<TOutputStream>();
      ost->fileIndex = static_cast<int>(k);
      ost->index = static_cast<int>(i);
      ost->setup = &output.streams[i];
      ost->stream = output.streams[i].stream;
      outputStreams_.push_back(std::move(ost));
    }
  }
}

int TranscodeRun::FindSource(AVMediaType type, bool copy, bool usableOnly) const {
  auto fits = [&](int i) {
    const AVStream& stream = *inputStreams_[i]->stream;
    return stream.codecpar->codec_type == type &&
           (!usableOnly || StreamProblem(stream, copy).empty());
  };
  if (options_.programId != 0) {
    for (size_t f = 0; f < demuxers_.size(); ++f) {
      const AVFormatContext* input = engine_.inputFiles_[f].Context();
      for (unsigned p = 0; p < input->nb_programs; ++p) {
        const AVProgram* program = input->programs[p];
        if (program->id != options_.programId) continue;
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s) {
          const unsigned index = program->stream_index[s];
          if (index >= static_cast<unsigned>(demuxers_[f].StreamCount())) continue;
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

void TranscodeRun::ChooseSources() {
  const auto& maps = options_.streamMaps;
  for (size_t n = 0; n < outputStreams_.size(); ++n) {
    TOutputStream& ost = *outputStreams_[n];
    const AVMediaType type = ost.Encoder()->codec_type;
    const bool copy = ost.setup->streamCopy;
    auto dumpOutput = [&] {
      const OutputFile& output = engine_.outputFiles_[ost.fileIndex];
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
    source.discard = false;
    ost.syncInput = maps.empty() ? &source
                                 : inputStreams_[demuxers_[maps[n].syncFileIndex].FirstStream() +
                                                 maps[n].syncStreamIndex]
                                       .get();
  }
}

void TranscodeRun::PrepareStream(TOutputStream& ost, int position) {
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
  } else {
    switch (ost.Encoder()->codec_type) {
      case AVMEDIA_TYPE_AUDIO:
        PrepareAudioEncoding(ost, ist);
        break;
      case AVMEDIA_TYPE_VIDEO:
        PrepareVideoEncoding(ost, ist);
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        break;
      default:
        throw FFMpegException("invalid codec_type of output stream");
    }
    ost.encodingNeeded = true;
    ist.decodingNeeded = true;
    PrepareTwoPass(ost, position);
  }
}

void TranscodeRun::PrepareCopy(TOutputStream& ost, TInputStream& ist) {
  const AVCodecParameters* in = ist.stream->codecpar;
  AVCodecParameters* out = ost.stream->codecpar;
  const AVOutputFormat* format = engine_.outputFiles_[ost.fileIndex].context->oformat;
  switch (in->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      if (engine_.onCustomHook) {
        throw FFMpegException(
            "-vcodec copy and CustomHook are incompatible (frames are not decoded)");
      }
      if (options_.usingVhook) {
        throw FFMpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
      }
      break;
    case AVMEDIA_TYPE_AUDIO:
      if (options_.audioVolume != 256) {
        throw FFMpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
      }
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      break;
    default:
      throw FFMpegException("invalid codec_type of output stream");
  }
  const uint32_t wantedTag = ost.Encoder()->codec_tag;
  if (lavc.avcodec_parameters_copy(out, in) < 0) {
    throw FFMpegException(Format("Could not copy the codec parameters of input stream #%d.%d",
                                 ist.fileIndex, ist.index));
  }
  // The source's tag travels when the output format knows no better one.
  const bool keepTag =
      wantedTag == 0 &&
      (format->codec_tag == nullptr ||
       lavf.av_codec_get_id(format->codec_tag, in->codec_tag) != AV_CODEC_ID_NONE ||
       lavf.av_codec_get_tag(format->codec_tag, in->codec_id) == 0);
  out->codec_tag = wantedTag != 0 ? wantedTag : keepTag ? in->codec_tag : 0;
  if (in->codec_type == AVMEDIA_TYPE_AUDIO) {
    if ((in->codec_id == AV_CODEC_ID_MP3 && out->block_align == 1) ||
        in->codec_id == AV_CODEC_ID_AC3) {
      out->block_align = 0;
    }
  }
  // A time base finer than a millisecond is a container's clock, not the stream's own:
  // the codec's (a frame, a sample) serves muxers that count in it.
  ost.stream->time_base = ist.stream->time_base;
  const AVRational codecTimeBase =
      in->codec_type == AVMEDIA_TYPE_VIDEO
          ? (SaneFrameRate(ist.stream->avg_frame_rate) ? av_inv_q(ist.stream->avg_frame_rate)
             : SaneFrameRate(ist.stream->r_frame_rate) ? av_inv_q(ist.stream->r_frame_rate)
                                                       : AVRational{0, 1})
      : in->codec_type == AVMEDIA_TYPE_AUDIO && in->sample_rate > 0 ? AVRational{1, in->sample_rate}
                                                                    : AVRational{0, 1};
  if (av_q2d(ist.stream->time_base) < kMinStreamTimeBase &&
      av_q2d(codecTimeBase) > av_q2d(ist.stream->time_base)) {
    ost.stream->time_base = codecTimeBase;
  }
  ost.stream->avg_frame_rate = ist.stream->avg_frame_rate;
  ost.stream->sample_aspect_ratio = ist.stream->sample_aspect_ratio;
  if (in->codec_type == AVMEDIA_TYPE_VIDEO) {
    engine_.options_.videoOutputBufferSize =
        std::max(engine_.options_.videoOutputBufferSize, 4 * in->width * in->height);
  }
}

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
  std::function<void(const std::string&)> detail;
  if (DetailsOn()) detail = [this](const std::string& line) { engine_.Log(1, line); };
  ost.audio.Init(enc, enc->sample_rate != ist.stream->codecpar->sample_rate || sync.method >= 2,
                 sync, std::move(detail));
}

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
  // The scaler flags as set by name, else the object's own.
  int64_t flags = o.scalerFlags;
  if (engine_.DefaultScaler() != nullptr)
    lavu.av_opt_get_int(engine_.DefaultScaler(), "sws_flags", 0, &flags);
  geometry.scalerFlags = static_cast<int>(flags);
  ost.video.Init(geometry, in->width, in->height, static_cast<AVPixelFormat>(in->format));
}

void TranscodeRun::PrepareTwoPass(TOutputStream& ost, int position) {
  AVCodecContext* enc = ost.Encoder();
  if (!(enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2))) return;
  const std::string prefix =
      options_.passLogFilePrefix.empty() ? "ffmpeg2pass" : options_.passLogFilePrefix;
  const std::string name = Format("%s-%d.log", prefix.c_str(), position).substr(0, 1023);
  if (enc->flags & AV_CODEC_FLAG_PASS1) {
    FILE* file = myutil.my_fopen(name.c_str(), "w");
    if (file == nullptr) throw FFMpegException("creat file fail: " + name);
    ost.encoder.KeepStatistics({file, myutil.my_fclose});
    return;
  }
  FILE* file = myutil.my_fopen(name.c_str(), "r");
  if (file == nullptr) throw FFMpegException("creat open fail: " + name);
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, myutil.my_fclose);
  // Only a file whose length can be told and read whole is a statistics file.
  const long size = myutil.my_fseek(file, 0, SEEK_END) == 0 ? myutil.my_ftell(file) : -1;
  if (size < 0 || size > kMaxTwoPassLogBytes || myutil.my_fseek(file, 0, SEEK_SET) != 0) {
    throw FFMpegException("Cannot read the two-pass statistics in " + name);
  }
  AVMemPtr<char> text(static_cast<char*>(lavu.av_malloc(size + 1)));
  if (!text) throw FFMpegException("Could not allocate log buffer");
  if (myutil.my_fread(text.get(), 1, size, file) != static_cast<size_t>(size)) {
    throw FFMpegException("Cannot read the two-pass statistics in " + name);
  }
  text.get()[size] = '\0';
  lavu.av_freep(&enc->stats_in);
  enc->stats_in = text.release();
}

void TranscodeRun::LogStreamMapping() {
  if (options_.verbosity < 0 || !engine_.onLog) return;
  engine_.Log(1, "Stream mapping:");
  for (const auto& ost : outputStreams_) {
    const TInputStream& source = *inputStreams_[ost->sourceIndex];
    engine_.Log(1, Format("  Stream #%d.%d -> #%d.%d", source.fileIndex, source.index,
                          ost->fileIndex, ost->index));
    if (ost->syncInput != &source) {
      engine_.Log(1, Format(" [sync #%d.%d]", ost->syncInput->fileIndex, ost->syncInput->index));
    }
  }
}

void TranscodeRun::OpenEncoders() {
  for (auto& ostPtr : outputStreams_) {
    TOutputStream& ost = *ostPtr;
    if (!ost.encodingNeeded) continue;
    AVCodecContext* enc = ost.Encoder();
    if (ost.setup->amrNbAdapter) {
      auto adapter = std::make_unique<AmrNbEncoder>();
      if (adapter->Open(enc->bit_rate) < 0) {
        throw EncoderOpenFailure(ost);
      }
      enc->sample_fmt = AV_SAMPLE_FMT_S16;
      enc->frame_size = adapter->FrameSize();
      adapter->FillParameters(ost.stream->codecpar);
      ost.stream->time_base = AmrNbEncoder::kTimeBase;
      ost.encoder.Init(enc, std::move(adapter), ost.stream, EncodingFailureText(ost));
      continue;
    }
    // The encoder the stream was set up for (a name may pick one of several for an id).
    const AVCodec* codec =
        enc->codec != nullptr ? enc->codec : lavc.avcodec_find_encoder(enc->codec_id);
    if (codec == nullptr) {
      throw FFMpegException(
          Format("Unsupported codec for output stream #%d.%d", ost.fileIndex, ost.index));
    }
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_fmts != nullptr) {
      // The encoder's own sample format: 16-bit when it takes it, else its first.
      enc->sample_fmt = codec->sample_fmts[0];
      for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_S16) enc->sample_fmt = AV_SAMPLE_FMT_S16;
      }
    }
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO && codec->supported_samplerates != nullptr) {
      const int* rate = codec->supported_samplerates;
      while (*rate != 0 && *rate != enc->sample_rate) ++rate;
      if (*rate == 0) throw EncoderOpenFailure(ost);
    }
    ApplyCodecThreads(enc, codec, engine_.CodecThreads());
    int result;
    {
      std::lock_guard lock(CodecLock());
      // A second pass the encoder refuses would corrupt the heap on the way out.
      const bool refused =
          NeedsTrialOpen(enc, codec) && TrialOpen(enc, codec) == TrialOutcome::Refuses;
      if (refused)
        Detail(
            "output stream #%d.%d: the encoder refuses the two-pass statistics at these "
            "settings",
            ost.fileIndex, ost.index);
      result = refused ? AVERROR(EINVAL) : lavc.avcodec_open2(enc, codec, nullptr);
      if (result >= 0) engine_.openEncoders_.push_front(enc);
    }
    if (result < 0) {
      throw EncoderOpenFailure(ost);
    }
    Detail("output stream #%d.%d: encoder on %d threads (%s)", ost.fileIndex, ost.index,
           enc->thread_count, ThreadingName(enc, codec));
    lavc.avcodec_parameters_from_context(ost.stream->codecpar, enc);
    ost.stream->time_base = enc->time_base;
    ost.encoder.Init(enc, nullptr, ost.stream, EncodingFailureText(ost));
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO)
      ost.stream->avg_frame_rate = {enc->time_base.den, enc->time_base.num};
    globalHeaderBytes_ += enc->extradata_size;
  }
}

void TranscodeRun::OpenDecoders(int threads) {
  for (auto& istPtr : inputStreams_) {
    TInputStream& ist = *istPtr;
    if (!ist.decodingNeeded) continue;
    const AVCodecParameters* parameters = ist.stream->codecpar;
    const AVCodec* codec = lavc.avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) {
      throw FFMpegException(Format("Unsupported codec (id=%d) for input stream #%d.%d",
                                   parameters->codec_id, ist.fileIndex, ist.index));
    }
    CodecContextPtr context(lavc.avcodec_alloc_context3(codec));
    if (!context) throw FFMpegException("avcodec_alloc_context3 fail");
    if (lavc.avcodec_parameters_to_context(context.get(), parameters) < 0) {
      throw FFMpegException(Format("Could not copy the codec parameters of input stream #%d.%d",
                                   ist.fileIndex, ist.index));
    }
    AVCodecContext* dec = context.get();
    dec->pkt_timebase = ist.stream->time_base;
    if (dec->codec_type == AVMEDIA_TYPE_VIDEO) {
      engine_.ReplayOptions(dec, engine_.DefaultCodecContext(AVMEDIA_TYPE_VIDEO),
                            AV_OPT_FLAG_DECODING_PARAM | AV_OPT_FLAG_VIDEO_PARAM);
    } else if (dec->codec_type == AVMEDIA_TYPE_AUDIO) {
      engine_.ReplayOptions(dec, engine_.DefaultCodecContext(AVMEDIA_TYPE_AUDIO),
                            AV_OPT_FLAG_DECODING_PARAM | AV_OPT_FLAG_AUDIO_PARAM);
    }
    ApplyCodecThreads(dec, codec, threads);
    int result;
    {
      std::lock_guard lock(CodecLock());
      result = lavc.avcodec_open2(dec, codec, nullptr);
      if (result >= 0) engine_.openDecoders_.push_front(dec);
    }
    if (result < 0) {
      throw FFMpegException(
          Format("Error while opening codec for input stream #%d.%d", ist.fileIndex, ist.index));
    }
    ist.decode.Init(std::move(context));
    Detail("input stream #%d.%d: decoder on %d threads (%s)", ist.fileIndex, ist.index,
           dec->thread_count, ThreadingName(dec, codec));
  }
}

void TranscodeRun::MapMetaData() {
  const int outputs = static_cast<int>(engine_.outputFiles_.size());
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
    const AVFormatContext* in = engine_.inputFiles_[map.inFile].Context();
    AVFormatContext* out = engine_.outputFiles_[map.outFile].context.get();
    for (const char* key :
         {"title", "author", "artist", "copyright", "comment", "album", "date", "track", "genre"}) {
      if (const AVDictionaryEntry* entry = lavu.av_dict_get(in->metadata, key, nullptr, 0)) {
        lavu.av_dict_set(&out->metadata, key, entry->value, 0);
      }
    }
  }
}

void TranscodeRun::WriteHeaders() {
  for (MuxStage& muxer : muxers_) muxer.WriteHeader();
}
