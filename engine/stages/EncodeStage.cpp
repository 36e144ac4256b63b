/*
 * Wraps one output stream's encoder, which is either the library's encoder or an AMR-NB adapter.
 * Init picks the failure text and, for two-pass encoding, either creates the statistics file for
 * pass 1 or loads the file into stats_in for pass 2. Open then opens the encoder through
 * OpenCodecs, or opens the adapter instead, and copies the encoder's parameters and time base to
 * the stream. Send and Receive move frames in and packets out between EncodeThread's enter and
 * leave calls, rescaling each packet to the stream's time base. Each packet must be released
 * before the next Receive. GiveUp hands the packet and adapter to the caller, after which Close
 * frees only what remains.
 */
#include "engine/stages/EncodeStage.h"

#include <algorithm>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/codecs/CodecThreads.h"
#include "engine/codecs/OpenCodecs.h"
#include "engine/codecs/TrialOpen.h"
#include "engine/stages/EncodeThread.h"
#include "media/CodecLibrary.h"
#include "media/SupportLibrary.h"

namespace {

// Far more than any run writes; a larger "statistics file" is something else.
constexpr long kMaxTwoPassLogBytes = 256L << 20;
// The log name is "<prefix>-<position>.log", so an empty prefix at position 0 gives
// "ffmpeg2pass-0.log".
constexpr const char* kDefaultPassLogPrefix = "ffmpeg2pass";
constexpr size_t kMaxPassLogName = 1023;

}  // namespace

void EncodeStage::Init(const EncoderSetup& setup) {
  setup_ = setup;
  AVCodecContext* enc = setup_.context;
  // The text is chosen once here, so Send and Receive can throw it without formatting.
  failure_ = enc->codec_type == AVMEDIA_TYPE_VIDEO
                 ? std::string("Video encoding failed")
                 : Format("Audio encoding failed for output stream #%d.%d", setup_.fileIndex,
                          setup_.index);
  if (!(enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2))) return;
  const std::string prefix =
      setup_.passLogPrefix.empty() ? kDefaultPassLogPrefix : setup_.passLogPrefix;
  const std::string name =
      Format("%s-%d.log", prefix.c_str(), setup_.position).substr(0, kMaxPassLogName);
  // When both pass flags are set, pass 1 wins and no statistics are read.
  if (enc->flags & AV_CODEC_FLAG_PASS1) {
    FILE* file = myutil.my_fopen(name.c_str(), "w");
    if (file == nullptr) throw FFMpegException("creat file fail: " + name);
    statsFile_ = {file, myutil.my_fclose};
    return;
  }
  ReadStatistics(name);
}

void EncodeStage::ReadStatistics(const std::string& name) {
  FILE* file = myutil.my_fopen(name.c_str(), "r");
  if (file == nullptr) throw FFMpegException("creat open fail: " + name);
  StatsFile closer(file, myutil.my_fclose);
  // Only a file whose length can be told and read whole is a statistics file.
  const long size = myutil.my_fseek(file, 0, SEEK_END) == 0 ? myutil.my_ftell(file) : -1;
  if (size < 0 || size > kMaxTwoPassLogBytes || myutil.my_fseek(file, 0, SEEK_SET) != 0) {
    throw FFMpegException("Cannot read the two-pass statistics in " + name);
  }
  // One byte more than the file holds, for the terminating NUL that stats_in needs.
  AVMemPtr<char> text(static_cast<char*>(lavu.av_malloc(size + 1)));
  if (!text) throw FFMpegException("Could not allocate log buffer");
  if (myutil.my_fread(text.get(), 1, size, file) != static_cast<size_t>(size)) {
    throw FFMpegException("Cannot read the two-pass statistics in " + name);
  }
  text.get()[size] = '\0';
  AVCodecContext* enc = setup_.context;
  // Any earlier statistics are freed before the new text takes their place; the encoder's field
  // then owns the buffer until Close frees it.
  lavu.av_freep(&enc->stats_in);
  enc->stats_in = text.release();
}

void EncodeStage::Open(OpenCodecs& codecs, int threads, const LineSink& detail) {
  // The packet is allocated before either open path, so Receive works for both.
  packet_.reset(lavc.av_packet_alloc());
  if (!packet_) throw FFMpegException("av_mallocz fail");
  if (setup_.amrNbAdapter) {
    OpenAdapter();
  } else {
    OpenCodec(codecs, threads, detail);
  }
}

void EncodeStage::OpenFailure() const {
  throw FFMpegException(
      Format("Error while opening codec for output stream #%d.%d - maybe incorrect "
             "parameters such as bit_rate, rate, width or height",
             setup_.fileIndex, setup_.index));
}

// The adapter takes only 16-bit samples at its own frame size. codecs_ stays null here, so Close
// frees the adapter without going through OpenCodecs.
void EncodeStage::OpenAdapter() {
  AVCodecContext* enc = setup_.context;
  auto adapter = std::make_unique<AmrNbEncoder>();
  if (adapter->Open(enc->bit_rate) < 0) OpenFailure();
  enc->sample_fmt = AV_SAMPLE_FMT_S16;
  enc->frame_size = adapter->FrameSize();
  adapter->FillParameters(setup_.stream->codecpar);
  setup_.stream->time_base = AmrNbEncoder::kTimeBase;
  // The adapter is stored only after it opened, so a failed open leaves adapter_ empty.
  adapter_ = std::move(adapter);
}

void EncodeStage::OpenCodec(OpenCodecs& codecs, int threads, const LineSink& detail) {
  AVCodecContext* enc = setup_.context;
  // The encoder the stream was set up for (a name may pick one of several for an id).
  const AVCodec* codec =
      enc->codec != nullptr ? enc->codec : lavc.avcodec_find_encoder(enc->codec_id);
  if (codec == nullptr) {
    throw FFMpegException(
        Format("Unsupported codec for output stream #%d.%d", setup_.fileIndex, setup_.index));
  }
  if (enc->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_fmts != nullptr) {
    // The encoder's own sample format: 16-bit when it takes it, else its first.
    enc->sample_fmt = codec->sample_fmts[0];
    // For example, a list of float then 16-bit gives 16-bit, while a float-only list keeps float.
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_S16) enc->sample_fmt = AV_SAMPLE_FMT_S16;
    }
  }
  if (enc->codec_type == AVMEDIA_TYPE_AUDIO && codec->supported_samplerates != nullptr) {
    const int* rate = codec->supported_samplerates;
    while (*rate != 0 && *rate != enc->sample_rate) ++rate;
    if (*rate == 0) OpenFailure();
  }
  ApplyCodecThreads(enc, codec, threads);
  // refused is set inside the callback, so the detail line below reports a refusal apart from
  // other open failures.
  bool refused = false;
  const int result = codecs.Open(enc, codec, [&] {
    // A second pass the encoder refuses would corrupt the heap on the way out.
    refused = NeedsTrialOpen(enc, codec) && TrialOpen(enc, codec) == TrialOutcome::Refuses;
    return refused ? AVERROR(EINVAL) : 0;
  });
  if (refused && detail) {
    detail(
        Format("output stream #%d.%d: the encoder refuses the two-pass statistics at these "
               "settings",
               setup_.fileIndex, setup_.index));
  }
  if (result < 0) OpenFailure();
  codecs_ = &codecs;
  if (detail) {
    detail(Format("output stream #%d.%d: encoder on %d threads (%s)", setup_.fileIndex,
                  setup_.index, enc->thread_count, ThreadingName(enc, codec)));
  }
  AVStream* stream = setup_.stream;
  lavc.avcodec_parameters_from_context(stream->codecpar, enc);
  stream->time_base = enc->time_base;
  // The frame rate is the inverse of the time base, so a time base of 1/25 gives 25/1.
  if (enc->codec_type == AVMEDIA_TYPE_VIDEO)
    stream->avg_frame_rate = {enc->time_base.den, enc->time_base.num};
}

bool EncodeStage::TakesShortLastFrame() const {
  const AVCodecContext* enc = setup_.context;
  // The adapter always counts as taking a short last frame.
  return adapter_ != nullptr ||
         (enc->codec != nullptr && (enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME));
}

AVRational EncodeStage::TimeBase() const {
  return adapter_ ? AmrNbEncoder::kTimeBase : setup_.context->time_base;
}

// The stage's members are read before entering the encoder: once inside, the run's
// thread may give the work up (GiveUp) and take them over while the call never returns.
void EncodeStage::Send(const AVFrame* frame) {
  // fed_ records that at least one real frame went in; a null frame only drains.
  if (frame != nullptr) fed_ = true;
  AmrNbEncoder* adapter = adapter_.get();
  AVCodecContext* enc = setup_.context;
  EncodeThread::EnterEncoder();
  const int sent = adapter ? adapter->SendFrame(frame) : lavc.avcodec_send_frame(enc, frame);
  EncodeThread::LeaveEncoder();
  // AVERROR_EOF is tolerated, so draining an encoder that has already drained does not throw.
  if (sent < 0 && sent != AVERROR_EOF) throw FFMpegException(failure_);
}

AVPacket* EncodeStage::Receive() {
  AVPacket* packet = packet_.get();
  AVCodecContext* enc = setup_.context;
  AmrNbEncoder* adapter = adapter_.get();
  EncodeThread::EnterEncoder();
  const int received =
      adapter ? adapter->ReceivePacket(packet) : lavc.avcodec_receive_packet(enc, packet);
  EncodeThread::LeaveEncoder();
  if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return nullptr;
  if (received < 0) throw FFMpegException(failure_);
  // Quality statistics and pass-1 log lines are kept only for video streams.
  if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
    NoteQuality(*packet);
    if (statsFile_ && enc->stats_out != nullptr)
      myutil.my_fprintf(statsFile_.get(), "%s", enc->stats_out);
  }
  // The packet's stamps are rescaled from TimeBase(), which is the adapter's or the encoder's, to
  // the stream's time base.
  lavc.av_packet_rescale_ts(packet, TimeBase(), setup_.stream->time_base);
  return packet;
}

void EncodeStage::Release() { lavc.av_packet_unref(packet_.get()); }

void EncodeStage::NoteQuality(const AVPacket& packet) {
  size_t size = 0;
  const uint8_t* side = lavc.av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
  // Fewer than 5 bytes cannot hold the quality and the picture type.
  if (side == nullptr || size < 5) return;
  // Quality (lambda), picture type, error count, then the errors at offset 8.
  std::lock_guard lock(statsMutex_);
  stats_.quality = static_cast<float>(AV_RL32(side)) / FF_QP2LAMBDA;
  stats_.pictureType = side[4];
  // At most three errors are read, and each one only when the side data reaches its end; for
  // example, 16 bytes holding a count of 3 read just the first error.
  const int errors = size >= 6 ? std::min<int>(side[5], 3) : 0;
  for (int i = 0; i < errors && size >= 8 + 8 * static_cast<size_t>(i + 1); ++i) {
    stats_.error[i] = AV_RL64(side + 8 + 8 * i);
    stats_.errorSum[i] += stats_.error[i];
  }
}

std::shared_ptr<void> EncodeStage::GiveUp() {
  struct Left {
    PacketPtr packet;
    std::unique_ptr<AmrNbEncoder> adapter;
  };
  // The context is dropped from OpenCodecs without being closed, and setup_.context is cleared so
  // that Close leaves the encoder alone.
  if (codecs_ != nullptr) codecs_->Forget(setup_.context);
  codecs_ = nullptr;
  setup_.context = nullptr;
  // The packet and adapter live as long as the caller holds the returned object.
  return std::make_shared<Left>(Left{std::move(packet_), std::move(adapter_)});
}

void EncodeStage::Close() {
  adapter_.reset();
  statsFile_.reset();
  packet_.reset();
  // After GiveUp, or when Init was never given a context, nothing of the encoder is left to close.
  if (setup_.context == nullptr) return;
  if (codecs_ != nullptr) {
    codecs_->Close(setup_.context);
    codecs_ = nullptr;
  }
  // Statistics read for a second pass are the stage's, whether or not the encoder opened.
  lavu.av_freep(&setup_.context->stats_in);
}
