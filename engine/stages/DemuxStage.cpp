#include "engine/stages/DemuxStage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/base/TimeArithmetic.h"
#include "media/CodecLibrary.h"
#include "media/DeclaredLength.h"
#include "media/FormatLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Steps of a stream's stamps up to this are jitter (overlapping frames, stamps rounded or
// reordered by a recorder), not a move of the file's time line.
constexpr int64_t kJitterUs = 1000000;

// A file whose reading ends this much before the length its header gives has lost its
// end: a second, or a twentieth of the length, whichever is more.
constexpr int64_t kMissingEndUs = 1000000;
constexpr int kMissingEndShare = 20;

// "1:05", or "1:02:05" from an hour on.
std::string Clock(int64_t us) {
  const int64_t seconds = std::max<int64_t>(us, 0) / 1000000;
  if (seconds >= 3600) {
    return Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  }
  return Format("%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
}

int64_t ScaleStamp(int64_t stamp, double scale) {
  return stamp == AV_NOPTS_VALUE ? stamp : RoundEven(static_cast<double>(stamp) * scale);
}

}  // namespace

void DemuxStage::Init(InputFile& input, int fileIndex, int firstStream,
                      const DemuxSettings& settings, LineSink detail, LineSink dump) {
  input_ = &input;
  fileIndex_ = fileIndex;
  firstStream_ = firstStream;
  streamCount_ = static_cast<int>(input.Context()->nb_streams);
  latestUs_.assign(streamCount_, AV_NOPTS_VALUE);
  const AVFormatContext* context = input.Context();
  declaredUs_ = DeclaredLengthUs(*context, context->url != nullptr ? context->url : "");
  settings_ = settings;
  detail_ = std::move(detail);
  dump_ = std::move(dump);
  packet_.reset(lavc.av_packet_alloc());
  if (!packet_) throw FFMpegException("av_mallocz fail");
}

AVPacket* DemuxStage::Process() {
  AVPacket* packet = packet_.get();
  lavc.av_packet_unref(packet);
  if (const int result = lavf.av_read_frame(input_->Context(), packet); result < 0) {
    ended_ = true;
    if (result != AVERROR_EOF) readError_ = result;
    return nullptr;
  }
  NoteReadEnd(*packet);
  if (settings_.dump && dump_) Dump(*packet);
  return packet;
}

void DemuxStage::CorrectTimestamps(AVPacket* packet, int64_t nextPtsUs, int64_t ptsUs,
                                   int64_t& shiftUs) {
  InputFile& file = *input_;
  const int index = packet->stream_index;
  const AVStream* stream = file.Context()->streams[index];
  const AVRational timeBase = stream->time_base;
  const int64_t offset =
      lavu.av_rescale_q(SaturatingAdd(file.tsOffsetUs, shiftUs), AV_TIME_BASE_Q, timeBase);
  packet->dts = ShiftStamp(packet->dts, offset);
  packet->pts = ShiftStamp(packet->pts, offset);
  const double scale = index < MAX_STREAMS ? file.tsScale[index] : 0;
  if (scale != 0) {
    packet->pts = ScaleStamp(packet->pts, scale);
    packet->dts = ScaleStamp(packet->dts, scale);
  }
  if (packet->dts == AV_NOPTS_VALUE || settings_.copyTimestamps) return;
  const int64_t thresholdUs = settings_.discontinuityThresholdUs;
  const int64_t dtsUs = lavu.av_rescale_q(packet->dts, timeBase, AV_TIME_BASE_Q);
  int64_t correctionUs = 0;
  const AVMediaType type = stream->codecpar->codec_type;
  if (nextPtsUs == AV_NOPTS_VALUE) {
    // A picture or sound stream whose first stamp lies far after its file's start and
    // far from where the reading is tells of a muxer's offset or of damage, not of
    // content hours later: it starts with the file. (Stamps before the start are what
    // a start position leaves to be dropped.)
    const bool farFromStart = SaturatingSub(dtsUs, file.startUs) > thresholdUs;
    const bool farFromReading = positionUs_ == AV_NOPTS_VALUE ||
                                SaturatingAbs(SaturatingSub(dtsUs, positionUs_)) > thresholdUs;
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && farFromStart &&
        farFromReading) {
      correctionUs = SaturatingSub(dtsUs, file.startUs);
      shiftUs = SaturatingSub(shiftUs, correctionUs);
      if (detail_) {
        detail_(Format("stream #%d.%d starts %lld away from its file, moved to the start",
                       fileIndex_, index, static_cast<long long>(correctionUs)));
      }
    }
  } else {
    const int64_t delta = SaturatingSub(dtsUs, nextPtsUs);
    // Back by more than jitter: the time line started again.
    const bool stepBack = SaturatingAdd(dtsUs, 1) < ptsUs && delta < -kJitterUs;
    // Ahead of where this stream and the file's other streams are: the time line moved
    // (or the stamp is damaged).
    const int64_t others = OthersLatestUs(index);
    const bool othersBehind = others != AV_NOPTS_VALUE && SaturatingSub(dtsUs, others) > kJitterUs;
    const bool leap = delta > kJitterUs && othersBehind;
    // A stream that is ahead only of itself paused while the others ran on: a still
    // stretch, or a gap in the sound, which the outputs hold or fill. A stream read alone
    // paused where it stays within the length the header gives.
    const bool paused =
        delta > 0 && (others != AV_NOPTS_VALUE ? !othersBehind : WithinHeader(dtsUs));
    if ((SaturatingAbs(delta) > thresholdUs && !paused) || stepBack || leap) {
      correctionUs = delta;
      file.tsOffsetUs = SaturatingSub(file.tsOffsetUs, delta);
      if (detail_) {
        detail_(Format("timestamp discontinuity %lld, new offset= %lld",
                       static_cast<long long>(delta), static_cast<long long>(file.tsOffsetUs)));
      }
    }
  }
  if (correctionUs != 0) {
    const int64_t shift = lavu.av_rescale_q(correctionUs, AV_TIME_BASE_Q, timeBase);
    packet->dts = ShiftStamp(packet->dts, SaturatingSub(0, shift));
    packet->pts = ShiftStamp(packet->pts, SaturatingSub(0, shift));
  }
  const int64_t correctedUs = SaturatingSub(dtsUs, correctionUs);
  if (positionUs_ == AV_NOPTS_VALUE || correctedUs > positionUs_) positionUs_ = correctedUs;
  if (index < streamCount_ && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
    int64_t& latest = latestUs_[index];
    if (latest == AV_NOPTS_VALUE || correctedUs > latest) latest = correctedUs;
  }
}

bool DemuxStage::WithinHeader(int64_t stampUs) const {
  if (declaredUs_ == AV_NOPTS_VALUE) return false;
  const int64_t endUs = SaturatingAdd(FileStartUs(), declaredUs_);
  return stampUs <= SaturatingAdd(endUs, kJitterUs);
}

int64_t DemuxStage::FileStartUs() const {
  return SaturatingSub(input_->startUs, input_->skippedUs);
}

int64_t DemuxStage::OthersLatestUs(int stream) const {
  int64_t latest = AV_NOPTS_VALUE;
  for (int s = 0; s < streamCount_; ++s) {
    if (s == stream || latestUs_[s] == AV_NOPTS_VALUE) continue;
    if (latest == AV_NOPTS_VALUE || latestUs_[s] > latest) latest = latestUs_[s];
  }
  return latest;
}

void DemuxStage::NoteReadEnd(const AVPacket& packet) {
  const AVFormatContext* input = input_->Context();
  if (packet.stream_index < 0 || packet.stream_index >= static_cast<int>(input->nb_streams)) return;
  const int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (stamp == AV_NOPTS_VALUE) return;
  // On the file's time line as corrected so far, so that stamps that start again count
  // on from where they were.
  const int64_t endUs = SaturatingAdd(
      lavu.av_rescale_q(SaturatingAdd(stamp, std::max<int64_t>(packet.duration, 0)),
                        input->streams[packet.stream_index]->time_base, AV_TIME_BASE_Q),
      input_->tsOffsetUs);
  if (readEndUs_ == AV_NOPTS_VALUE || endUs > readEndUs_) readEndUs_ = endUs;
}

std::string DemuxStage::EndedEarly() const {
  if (!ended_) return "";
  // Only a length the header states counts: one guessed from the bit rate, or from the
  // stamps at the file's end, may be far off.
  const bool lengthKnown = declaredUs_ != AV_NOPTS_VALUE;
  const int64_t readUs = readEndUs_ == AV_NOPTS_VALUE
                             ? 0
                             : std::max<int64_t>(SaturatingSub(readEndUs_, FileStartUs()), 0);
  const std::string early = "the input ends early: " + Clock(readUs) +
                            (lengthKnown ? " of " + Clock(declaredUs_) : "") + " read";
  if (!lengthKnown) return readError_ != 0 ? early : "";
  // What the header promised was read, whatever failed after it.
  const int64_t missingUs = std::max(kMissingEndUs, declaredUs_ / kMissingEndShare);
  return SaturatingAdd(readUs, missingUs) >= declaredUs_ ? "" : early;
}

void DemuxStage::Dump(const AVPacket& packet) const {
  const AVFormatContext* input = input_->Context();
  if (packet.stream_index < 0 || packet.stream_index >= static_cast<int>(input->nb_streams)) return;
  char* text = nullptr;
  size_t size = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> memory(open_memstream(&text, &size), std::fclose);
  if (!memory) return;
  lavf.av_pkt_dump2(memory.get(), &packet, settings_.hexDump ? 1 : 0,
                    input->streams[packet.stream_index]);
  memory.reset();  // completes the text
  std::unique_ptr<char, void (*)(void*)> owner(text, std::free);
  std::string_view lines(text != nullptr ? text : "", size);
  while (!lines.empty()) {
    const size_t end = std::min(lines.find('\n'), lines.size());
    dump_(std::string(lines.substr(0, end)));
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
}
