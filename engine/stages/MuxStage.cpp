/*
 * Wraps the muxer calls for one output, in the order Init, WriteHeader, Process for each packet,
 * Flush, Close, turning failures into FFMpegException through WriteFailure. Process first keeps
 * each stream's decoding stamps moving forward, then hands the packet to the interleaving writer
 * and records the byte position. NoteTime and SinceStart keep the earliest noted time as an atomic
 * minimum shared by the encoding and muxing threads.
 */
#include "engine/stages/MuxStage.h"

#include <cctype>
#include <cmath>

#include "base/Text.h"
#include "engine/files/MuxerSeeking.h"
#include "engine/files/OutputTags.h"
#include "engine/files/OutputTarget.h"
#include "media/FormatLibrary.h"
#include "media/UtilLibrary.h"

FFMpegException WriteFailure(const OutputFile& output, int result) {
  // The target's own error number, when it recorded one, names the system's reason rather than the
  // library's code.
  if (output.target && output.target->ErrorNumber() != 0) {
    return FFMpegException(Format("Could not write '%s': %s", output.name.c_str(),
                                  SystemErrorText(output.target->ErrorNumber()).c_str()));
  }
  return FFMpegException(Format("The muxer refused a packet for '%s': %s", output.name.c_str(),
                                MediaErrorText(result).c_str()));
}

void MuxStage::Init(OutputFile& output, int index) {
  output_ = &output;
  index_ = index;
  // One entry per stream, with no stamp yet, so the first packet of each stream passes unchanged.
  lastDts_.assign(output.context->nb_streams, AV_NOPTS_VALUE);
}

void MuxStage::KeepStampsGoing(AVPacket* packet) {
  // Packets without a decoding stamp or with a stream index out of range pass untouched.
  if (packet->dts == AV_NOPTS_VALUE || packet->stream_index < 0 ||
      packet->stream_index >= static_cast<int>(lastDts_.size()))
    return;
  int64_t& last = lastDts_[packet->stream_index];
  // Some muxers take a stamp equal to the last one; none takes one before it.
  const bool equalTaken = (output_->context->oformat->flags & AVFMT_TS_NONSTRICT) != 0;
  // With last 100 and dts 98, a strict muxer gets 101 and a non-strict one 100; a pts of 99 is
  // raised to that value too, so it never falls below the dts.
  if (last != AV_NOPTS_VALUE && (packet->dts < last || (packet->dts == last && !equalTaken))) {
    const int64_t moved = equalTaken ? last : last + 1;
    if (packet->pts != AV_NOPTS_VALUE && packet->pts < moved) packet->pts = moved;
    packet->dts = moved;
  }
  // The moved stamp becomes the last one, so a run of equal stamps in a strict muxer becomes 101,
  // 102 and so on.
  last = packet->dts;
}

void MuxStage::WriteHeader() {
  FitOutputTags(*output_->context);
  AVDictionary* options = nullptr;
  // avformat_write_header consumes the dictionary it is given, so it works on a copy and the
  // stored options stay whole for MuxerNeedsSeeking below.
  if (output_->muxerOptions) lavu.av_dict_copy(&options, output_->muxerOptions.get(), 0);
  const int result = lavf.avformat_write_header(output_->context.get(), &options);
  lavu.av_dict_free(&options);
  if (result >= 0) return;
  // A device or FIFO written in place: the muxer may have refused it for want of seeking.
  const OutputTarget* target = output_->target.get();
  if (target != nullptr && !target->Node().empty() &&
      MuxerNeedsSeeking(*output_->context, output_->muxerOptions.get())) {
    std::string format = output_->context->oformat->name;
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    throw FFMpegException(Format("%s needs a seekable output; %s is %s", format.c_str(),
                                 output_->name.c_str(), target->Node().c_str()));
  }
  throw FFMpegException(
      Format("Could not write header for output file #%d (incorrect codec parameters ?)", index_));
}

void MuxStage::Process(AVPacket* packet) {
  KeepStampsGoing(packet);
  const int result = lavf.av_interleaved_write_frame(output_->context.get(), packet);
  if (result < 0) throw WriteFailure(*output_, result);
  ++output_->packetsWritten;
  // The position after each packet; relaxed order suffices, as the value is only a count read by
  // other threads.
  if (AVIOContext* pb = output_->context->pb; pb != nullptr)
    writtenBytes_.store(lavf.avio_seek(pb, 0, SEEK_CUR), std::memory_order_relaxed);
}

void MuxStage::Flush() {
  if (const int result = lavf.av_write_trailer(output_->context.get()); result < 0)
    throw WriteFailure(*output_, result);
}

void MuxStage::Close() {
  if (!output_->target) return;
  // The format context lets go of its I/O context before the target closes, so nothing later
  // reaches it through the context.
  output_->context->pb = nullptr;
  if (!output_->target->Close())
    throw WriteFailure(*output_, AVERROR(output_->target->ErrorNumber()));
}

void MuxStage::NoteTime(double seconds) {
  // Non-finite times are ignored, so infinity keeps meaning that nothing was noted.
  if (!std::isfinite(seconds)) return;
  double start = startS_.load();
  // Atomic minimum: a failed exchange reloads start and the loop retries while `seconds` is still
  // smaller; noting 2.5 then 3.0 from infinity leaves 2.5.
  while (seconds < start && !startS_.compare_exchange_weak(start, seconds)) {
  }
}

double MuxStage::SinceStart(double seconds) const {
  const double start = startS_.load();
  // Until a time is noted, start is infinity and every position reads 0.
  return std::isfinite(start) ? seconds - start : 0.0;
}
