/*
 * Adapts the opencore AMR-NB encoder to a send-frame, receive-packet cycle with room for exactly
 * one packet. Open creates the encoder state, keeps one staging packet across reopens and picks
 * the mode. SendFrame checks the frame, pads it to 160 samples, encodes it into encoded_ and marks
 * a packet as waiting. ReceivePacket copies that packet out through the staging packet and clears
 * the mark, so sends and receives must alternate, and a null frame ends the stream. Every failure
 * goes through Fail, which keeps its text for LastError.
 */
#include "engine/codecs/amrnb/AmrNbEncoder.h"

#include <opencore-amrnb/interf_enc.h>

#include <cstring>

#include "engine/codecs/amrnb/AmrNbModes.h"
#include "media/MediaLibraries.h"

namespace {

std::string SampleFormatText(int format) {
  const char* name = lavu.av_get_sample_fmt_name(static_cast<AVSampleFormat>(format));
  return name != nullptr ? name : "none";
}

std::string NumberText(int value) { return std::to_string(value); }

// What every input frame must carry; each row is checked in turn.
struct InputRequirement {
  const char* what;
  int (*actual)(const AVFrame& frame);
  int expected;
  // Turns both the actual and the expected value into text, so a wrong format is reported by name
  // rather than by number.
  std::string (*text)(int value);
};

// Checked top to bottom, and only the first mismatch is reported: a stereo 44100 Hz S16 frame is
// refused for its rate, not for its channels.
const InputRequirement kInputRequirements[] = {
    {"sample format", [](const AVFrame& f) { return f.format; }, AV_SAMPLE_FMT_S16,
     SampleFormatText},
    {"sample rate (Hz)", [](const AVFrame& f) { return f.sample_rate; },
     AmrNbEncoder::kSampleRateHz, NumberText},
    {"channel count", [](const AVFrame& f) { return f.ch_layout.nb_channels; }, 1, NumberText},
};

}  // namespace

void AmrNbEncoder::StateExit::operator()(void* state) const { Encoder_Interface_exit(state); }

int AmrNbEncoder::Open(int64_t bitRateBps) {
  lastError_.clear();
  // Dropped first, so a failed reopen leaves IsOpen false.
  state_.reset();
  if (!MediaLibrariesLoaded()) {
    return Fail(AVERROR(EINVAL), "amrnb: the media libraries are not loaded");
  }
  if (!staging_) {
    staging_.reset(lavc.av_packet_alloc());
    if (!staging_) return Fail(AVERROR(ENOMEM), "amrnb: av_packet_alloc failed");
  }
  // Without discontinuous transmission: every frame carries speech bits, so the
  // stream keeps the bit rate that was asked for.
  state_.reset(Encoder_Interface_init(0));
  if (!state_) return Fail(AVERROR(ENOMEM), "amrnb: Encoder_Interface_init failed");
  // For 8000 bps the highest mode at or below it is 7950 (mode 5), so BitRateBps reports 7950;
  // 3000 bps falls below every mode and gets mode 0 at 4750.
  mode_ = ChooseAmrNbMode(bitRateBps);
  bitRateBps_ = kAmrNbBitRatesBps[mode_];
  nextPts_ = 0;
  draining_ = false;
  shortFrameSeen_ = false;
  packetWaiting_ = false;
  return 0;
}

std::string AmrNbEncoder::RefusalOf(const AVFrame& frame) const {
  for (const InputRequirement& requirement : kInputRequirements) {
    const int actual = requirement.actual(frame);
    if (actual != requirement.expected) {
      return std::string("amrnb: frame refused: ") + requirement.what + " " +
             requirement.text(actual) + ", the encoder takes " +
             requirement.text(requirement.expected);
    }
  }
  if (frame.nb_samples < 1 || frame.nb_samples > kFrameSamples) {
    return "amrnb: frame refused: " + std::to_string(frame.nb_samples) +
           " samples, the encoder takes 1 to " + std::to_string(kFrameSamples);
  }
  if (shortFrameSeen_) {
    return "amrnb: frame refused: it follows a frame of fewer than " +
           std::to_string(kFrameSamples) + " samples, which must be the last";
  }
  return {};
}

int AmrNbEncoder::SendFrame(const AVFrame* frame) {
  if (!IsOpen()) return Fail(AVERROR(EINVAL), "amrnb: the encoder is not open");
  // Tested before the null check, so a second null frame also gives AVERROR_EOF.
  if (draining_) return AVERROR_EOF;
  if (frame == nullptr) {
    draining_ = true;
    return 0;
  }
  // The single encoded buffer still holds the last packet; this frame is not taken and must be
  // sent again after ReceivePacket.
  if (packetWaiting_) return AVERROR(EAGAIN);
  if (std::string refusal = RefusalOf(*frame); !refusal.empty()) {
    return Fail(AVERROR(EINVAL), refusal);
  }

  std::array<int16_t, kFrameSamples> speech{};  // the tail of a short frame stays silent
  // Copies only nb_samples 16-bit values from plane 0, which RefusalOf has bounded to 160; mono
  // S16 keeps all its samples in that one plane.
  std::memcpy(speech.data(), frame->data[0], frame->nb_samples * sizeof(int16_t));
  const int bytes = Encoder_Interface_Encode(state_.get(), static_cast<Mode>(mode_), speech.data(),
                                             encoded_.data(), 0);
  if (bytes < 1 || bytes > kMaxPacketBytes) {
    return Fail(AVERROR_EXTERNAL,
                "amrnb: Encoder_Interface_Encode returned " + std::to_string(bytes));
  }
  encodedBytes_ = bytes;
  // A frame at pts 320 followed by two frames without pts gives packets at 320, 480 and 640.
  encodedPts_ = frame->pts != AV_NOPTS_VALUE ? frame->pts : nextPts_;
  nextPts_ = encodedPts_ + kFrameSamples;
  shortFrameSeen_ = frame->nb_samples < kFrameSamples;
  packetWaiting_ = true;
  return 0;
}

int AmrNbEncoder::ReceivePacket(AVPacket* packet) {
  if (!IsOpen()) return Fail(AVERROR(EINVAL), "amrnb: the encoder is not open");
  // Encoding has no delay, so once draining has started and the last packet is taken, nothing is
  // left and the answer is EOF.
  if (!packetWaiting_) return draining_ ? AVERROR_EOF : AVERROR(EAGAIN);

  lavc.av_packet_unref(packet);
  // The staging packet lends the encoded bytes without owning them; av_packet_ref
  // gives the caller its own reference-counted copy, timing fields included.
  staging_->data = encoded_.data();
  staging_->size = encodedBytes_;
  staging_->pts = encodedPts_;
  staging_->dts = encodedPts_;
  staging_->duration = kFrameSamples;  // a padded last frame still decodes to a full frame
  staging_->flags = AV_PKT_FLAG_KEY;
  staging_->time_base = kTimeBase;
  // The staging packet has no buffer of its own, so av_packet_ref allocates one for the caller and
  // copies the bytes into it.
  const int result = lavc.av_packet_ref(packet, staging_.get());
  lavc.av_packet_unref(staging_.get());  // forgets the lent bytes; frees nothing of them
  if (result < 0) return Fail(result, "amrnb: av_packet_ref failed: " + MediaErrorText(result));
  // Cleared only on success, so after a failed copy the same packet can be received again.
  packetWaiting_ = false;
  return 0;
}

int AmrNbEncoder::FillParameters(AVCodecParameters* parameters) const {
  parameters->codec_type = AVMEDIA_TYPE_AUDIO;
  parameters->codec_id = AV_CODEC_ID_AMR_NB;
  parameters->codec_tag = 0;  // the muxer picks its own
  parameters->format = AV_SAMPLE_FMT_S16;
  parameters->sample_rate = kSampleRateHz;
  parameters->bit_rate = bitRateBps_;
  parameters->frame_size = kFrameSamples;
  lavu.av_channel_layout_uninit(&parameters->ch_layout);
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  return lavu.av_channel_layout_copy(&parameters->ch_layout, &mono);
}

// Returns the code it is given, so callers can return Fail(...) directly; it logs only when the
// libraries, and with them av_log, are loaded.
int AmrNbEncoder::Fail(int code, const std::string& text) {
  lastError_ = text;
  if (MediaLibrariesLoaded()) lavu.av_log(nullptr, AV_LOG_ERROR, "%s\n", text.c_str());
  return code;
}
