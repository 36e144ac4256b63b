/*
 * Test helpers for AMR-NB: they build tone and silent frames, write a tone through AmrNbEncoder
 * into a file, read a file back through libavformat and the library's own amrnb decoder into float
 * samples, and measure those samples by RMS and zero crossings. WriteToneFile feeds ToneFrame
 * chunks of FrameSize samples to the encoder, passes every ready packet to the muxer through
 * WriteReadyPackets, then drains and writes the trailer. ReadFile requires exactly one stream,
 * records its parameters and duration, sums packet durations and decodes every packet, draining at
 * the end. Failures go through CheckCall and FailCall instead of return codes.
 */
#include "tests/engine/codecs/amrnb/AmrNbTestMedia.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tests/fixtures/FfmpegCheck.h"

namespace {

// An output file: the muxer's context and the byte stream it writes to.
class OutputFile {
 public:
  // The output format is guessed from the path, so the extension picks the container; av_strdup
  // gives the context its own copy of the path.
  explicit OutputFile(const std::filesystem::path& path) {
    context_.reset(lavf.avformat_alloc_context());
    if (!context_) CheckCall(AVERROR(ENOMEM), "avformat_alloc_context");
    context_->oformat = lavf.av_guess_format(nullptr, path.c_str(), nullptr);
    if (context_->oformat == nullptr) CheckCall(AVERROR_MUXER_NOT_FOUND, "av_guess_format");
    context_->url = lavu.av_strdup(path.c_str());
  }
  // context_ is destroyed after this body, so the byte stream is closed while its context still
  // exists, and only if it was ever opened.
  ~OutputFile() {
    if (context_->pb != nullptr) lavf.avio_closep(&context_->pb);
  }
  // Two copies would close the same byte stream and free the same context.
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  AVFormatContext* get() const { return context_.get(); }

 private:
  FormatContextPtr context_;
};

// Feeds whatever the encoder has ready to the muxer.
void WriteReadyPackets(AmrNbEncoder& encoder, AVFormatContext* output, AVPacket* packet) {
  int result = 0;
  // Pulls packets until the encoder has none, converting times from the encoder's time base to the
  // stream's, which the muxer may have changed while writing the header.
  while ((result = encoder.ReceivePacket(packet)) == 0) {
    lavc.av_packet_rescale_ts(packet, AmrNbEncoder::kTimeBase, output->streams[0]->time_base);
    packet->stream_index = 0;
    CheckCall(lavf.av_interleaved_write_frame(output, packet), "av_interleaved_write_frame");
  }
  // EAGAIN (needs another frame) and EOF (drained) both mean nothing is ready now; anything else
  // fails the call.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    CheckCall(result, "AmrNbEncoder::ReceivePacket");
  }
}

// Appends a decoded frame's samples as fractions of full scale.
void AppendSamples(const AVFrame& frame, std::vector<float>& out) {
  // Only one channel is read, which is also why data[0] holds every sample for both packed and
  // planar formats.
  if (frame.ch_layout.nb_channels != 1) FailCall("decoded frame", "not mono");
  for (int i = 0; i < frame.nb_samples; ++i) {
    switch (frame.format) {
      case AV_SAMPLE_FMT_FLT:
      case AV_SAMPLE_FMT_FLTP:
        out.push_back(reinterpret_cast<const float*>(frame.data[0])[i]);
        break;
      case AV_SAMPLE_FMT_S16:
      case AV_SAMPLE_FMT_S16P:
        // Dividing by 32768 maps the s16 range -32768 to 32767 onto -1 up to just below 1.
        out.push_back(reinterpret_cast<const int16_t*>(frame.data[0])[i] / 32768.0f);
        break;
      default:
        FailCall("decoded frame", "unexpected sample format " + std::to_string(frame.format));
    }
  }
}

void ReceiveDecoded(AVCodecContext* decoder, AVFrame* frame, std::vector<float>& out) {
  int result = 0;
  while ((result = lavc.avcodec_receive_frame(decoder, frame)) == 0) {
    AppendSamples(*frame, out);
    // Unreferencing each frame leaves it empty for the next receive.
    lavu.av_frame_unref(frame);
  }
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    CheckCall(result, "avcodec_receive_frame");
  }
}

}  // namespace

double Tone::At(int64_t index) {
  // A function of the absolute sample index, so a tone cut into frames stays continuous when each
  // frame starts where the last ended.
  return kAmplitude * std::sin(2.0 * std::numbers::pi * kFrequencyHz * static_cast<double>(index) /
                               AmrNbEncoder::kSampleRateHz);
}

// Builds any format, rate and channel count, including ones the encoder refuses; with a count of 0
// no buffer is allocated, so an empty frame can still be made.
FramePtr SilentFrame(AVSampleFormat format, int sampleRateHz, int channels, int count) {
  FramePtr frame(lavu.av_frame_alloc());
  if (!frame) FailCall("av_frame_alloc", "no memory");
  frame->format = format;
  frame->sample_rate = sampleRateHz;
  frame->nb_samples = count;
  lavu.av_channel_layout_default(&frame->ch_layout, channels);
  if (count > 0) {
    CheckCall(lavu.av_frame_get_buffer(frame.get(), 0), "av_frame_get_buffer");
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane] != nullptr; ++plane) {
      // Every allocated plane is zeroed up to the first missing buffer; all-zero bytes are silence
      // for both s16 and float samples.
      std::fill_n(frame->buf[plane]->data, frame->buf[plane]->size, 0);
    }
  }
  return frame;
}

FramePtr ToneFrame(int64_t first, int count) {
  FramePtr frame = SilentFrame(AV_SAMPLE_FMT_S16, AmrNbEncoder::kSampleRateHz, 1, count);
  auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
  for (int i = 0; i < count; ++i) {
    samples[i] = static_cast<int16_t>(std::lround(Tone::At(first + i) * 32767.0));
  }
  // The pts counts samples, so consecutive frames step by their sample count.
  frame->pts = first;
  return frame;
}

void WriteToneFile(const std::filesystem::path& path, int64_t bitRateBps, int64_t samples) {
  AmrNbEncoder encoder;
  if (encoder.Open(bitRateBps) < 0) FailCall("AmrNbEncoder::Open", encoder.LastError());

  OutputFile output(path);
  AVStream* stream = lavf.avformat_new_stream(output.get(), nullptr);
  if (stream == nullptr) FailCall("avformat_new_stream", "no stream");
  CheckCall(encoder.FillParameters(stream->codecpar), "AmrNbEncoder::FillParameters");
  // Set before the header is written; the muxer may still pick another time base, hence the
  // per-packet rescale.
  stream->time_base = AmrNbEncoder::kTimeBase;
  CheckCall(lavf.avio_open2(&output.get()->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr),
            "avio_open2");
  CheckCall(lavf.avformat_write_header(output.get(), nullptr), "avformat_write_header");

  PacketPtr packet(lavc.av_packet_alloc());
  if (!packet) FailCall("av_packet_alloc", "no memory");
  // The last chunk takes what remains: 16037 samples with a frame size of 160 give 100 full frames
  // and one of 37.
  for (int64_t first = 0; first < samples; first += encoder.FrameSize()) {
    const int count = static_cast<int>(std::min<int64_t>(encoder.FrameSize(), samples - first));
    FramePtr frame = ToneFrame(first, count);
    if (encoder.SendFrame(frame.get()) < 0)
      FailCall("AmrNbEncoder::SendFrame", encoder.LastError());
    WriteReadyPackets(encoder, output.get(), packet.get());
  }
  // The drain comes after the last frame, and its packets are written before the trailer.
  CheckCall(encoder.SendFrame(nullptr), "AmrNbEncoder::SendFrame(drain)");
  WriteReadyPackets(encoder, output.get(), packet.get());
  CheckCall(lavf.av_write_trailer(output.get()), "av_write_trailer");
}

ReadBack ReadFile(const std::filesystem::path& path) {
  AVFormatContext* opened = nullptr;
  CheckCall(lavf.avformat_open_input(&opened, path.c_str(), nullptr, nullptr),
            "avformat_open_input");
  // Ownership is taken only after a successful open; on failure avformat_open_input frees the
  // context and leaves the pointer null.
  InputContextPtr input(opened);
  // Probes the packets so the codec parameters are filled in even for a raw AMR file.
  CheckCall(lavf.avformat_find_stream_info(input.get(), nullptr), "avformat_find_stream_info");
  if (input->nb_streams != 1) FailCall("read back", std::to_string(input->nb_streams) + " streams");

  const AVStream* stream = input->streams[0];
  ReadBack back;
  back.codecId = stream->codecpar->codec_id;
  back.sampleRateHz = stream->codecpar->sample_rate;
  back.channels = stream->codecpar->ch_layout.nb_channels;
  // In AV_TIME_BASE units, microseconds; for a raw file this is the demuxer's estimate.
  back.durationUs = input->duration;

  // The native decoder, so the check does not rest on the library that encoded.
  const AVCodec* codec = lavc.avcodec_find_decoder_by_name("amrnb");
  if (codec == nullptr) FailCall("avcodec_find_decoder_by_name", "no amrnb decoder");
  CodecContextPtr decoder(lavc.avcodec_alloc_context3(codec));
  if (!decoder) FailCall("avcodec_alloc_context3", "no memory");
  CheckCall(lavc.avcodec_parameters_to_context(decoder.get(), stream->codecpar),
            "avcodec_parameters_to_context");
  CheckCall(lavc.avcodec_open2(decoder.get(), codec, nullptr), "avcodec_open2");

  PacketPtr packet(lavc.av_packet_alloc());
  FramePtr frame(lavu.av_frame_alloc());
  if (!packet || !frame) FailCall("av_packet_alloc", "no memory");
  int result = 0;
  while ((result = lavf.av_read_frame(input.get(), packet.get())) == 0) {
    // The total of packet durations in the encoder's time base, independent of the container's own
    // time base.
    back.packetSamples +=
        lavu.av_rescale_q(packet->duration, stream->time_base, AmrNbEncoder::kTimeBase);
    CheckCall(lavc.avcodec_send_packet(decoder.get(), packet.get()), "avcodec_send_packet");
    lavc.av_packet_unref(packet.get());
    ReceiveDecoded(decoder.get(), frame.get(), back.decoded);
  }
  // Reading must end with EOF; any other code fails.
  if (result != AVERROR_EOF) CheckCall(result, "av_read_frame");
  CheckCall(lavc.avcodec_send_packet(decoder.get(), nullptr), "avcodec_send_packet(drain)");
  ReceiveDecoded(decoder.get(), frame.get(), back.decoded);
  return back;
}

double Rms(const std::vector<float>& samples, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  // An empty range gives 0 instead of dividing by zero.
  return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

double ZeroCrossingsPerSecond(const std::vector<float>& samples, size_t begin, size_t end) {
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    // Counts sign changes between neighbours, with zero on the non-negative side; a sine of f Hz
    // changes sign twice per cycle, so a clean tone gives about 2f per second.
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  }
  const double seconds = static_cast<double>(end - begin) / AmrNbEncoder::kSampleRateHz;
  return seconds > 0.0 ? crossings / seconds : 0.0;
}
