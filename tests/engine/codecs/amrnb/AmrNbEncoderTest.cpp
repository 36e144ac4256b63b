/*
 * Tests AmrNbEncoder through its public calls: Open with a requested bit rate, FillParameters onto
 * a stream's codec parameters, then the SendFrame/ReceivePacket pair, judged by the codes, packets
 * and error texts it returns. Every test loads the media libraries first, because the encoder,
 * packets and containers are all reached through the lavc, lavf and lavu tables. Frames come from
 * ToneFrame and SilentFrame in the shared test media helpers. Two parameterised suites cover mode
 * choice and refused frame shapes, and the single tests cover state: before Open, unloaded
 * libraries, draining, reopening, packet times and a short last frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/amrnb/AmrNbEncoder.h"
#include "media/MediaLibraries.h"
#include "tests/engine/codecs/amrnb/AmrNbTestMedia.h"

namespace {

// One full encoder frame in samples, 160 by the checks below; the tests use it both as a frame
// length and as the pts step between consecutive tone frames.
constexpr int kFrame = AmrNbEncoder::kFrameSamples;

class AmrNbEncoderTest : public ::testing::Test {
 protected:
  // The ASSERT stops the test before its body when loading fails, and prints the loader's error
  // text.
  void SetUp() override { ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError(); }

  static PacketPtr NewPacket() { return PacketPtr(lavc.av_packet_alloc()); }
  // Copies the packet's payload, so two packets' encoded bits can be compared with EXPECT_EQ.
  static std::vector<uint8_t> Bytes(const AVPacket& packet) {
    return {packet.data, packet.data + packet.size};
  }
};

// Requests between, at and around the modes: the highest mode at or below the request,
// or the lowest. A packet is the mode byte (mode number in bits 3 to 6) and the mode's
// speech bits, so its size and first byte show which mode really encoded.
struct ModeCase {
  // Wide enough to pass negative and very large requests unchanged to Open.
  int64_t askedBps;
  // Expected from both BitRateBps and the filled codec parameters' bit_rate.
  int chosenBps;
  int mode;
  int packetBytes;
};
// Traced by the rule: 6000 lies between 5900 and 6700, so 5900 (mode 2) is chosen; 5149 is one
// short of 5150 and stays at 4750; -1 and 0 are below every mode and get the lowest, 4750; 128000
// is above all and gets 12200.
const ModeCase kModeCases[] = {
    {-1, 4750, 0, 13},     {0, 4750, 0, 13},      {4749, 4750, 0, 13},   {4750, 4750, 0, 13},
    {5149, 4750, 0, 13},   {5150, 5150, 1, 14},   {6000, 5900, 2, 16},   {6700, 6700, 3, 18},
    {7399, 6700, 3, 18},   {7400, 7400, 4, 20},   {8000, 7950, 5, 21},   {10199, 7950, 5, 21},
    {10200, 10200, 6, 27}, {12199, 10200, 6, 27}, {12200, 12200, 7, 32}, {128000, 12200, 7, 32},
};

// Lets a failing case print just its requested rate instead of the struct's raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.askedBps << " bps"; }

class AmrNbModeTest : public AmrNbEncoderTest, public ::testing::WithParamInterface<ModeCase> {};

// One full tone frame yields exactly one packet, so the reported rate is checked against the mode
// that actually encoded.
TEST_P(AmrNbModeTest, ChoosesTheHighestModeAtOrBelowTheRequest) {
  const ModeCase& c = GetParam();
  AmrNbEncoder encoder;
  ASSERT_EQ(encoder.Open(c.askedBps), 0) << encoder.LastError();
  EXPECT_EQ(encoder.BitRateBps(), c.chosenBps);

  // FillParameters writes into a stream's codecpar, so a container and a stream are made only to
  // supply one.
  FormatContextPtr container(lavf.avformat_alloc_context());
  AVStream* stream = lavf.avformat_new_stream(container.get(), nullptr);
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(encoder.FillParameters(stream->codecpar), 0);
  EXPECT_EQ(stream->codecpar->bit_rate, c.chosenBps);

  PacketPtr packet = NewPacket();
  ASSERT_EQ(encoder.SendFrame(ToneFrame(0, kFrame).get()), 0) << encoder.LastError();
  ASSERT_EQ(encoder.ReceivePacket(packet.get()), 0);
  EXPECT_EQ(packet->size, c.packetBytes);
  // Shifting by 3 and masking four bits reads the mode number out of bits 3 to 6 of the first
  // byte.
  EXPECT_EQ((packet->data[0] >> 3) & 0x0F, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AmrNbModeTest, ::testing::ValuesIn(kModeCases), [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so -1 becomes "minus1bps" rather
      // than "-1bps".
      const int64_t asked = info.param.askedBps;
      return (asked < 0 ? "minus" + std::to_string(-asked) : std::to_string(asked)) + "bps";
    });

// The parameters start with leftovers (a stereo layout and a nonzero tag); FillParameters must
// overwrite every field checked here, giving one 8000 Hz mono s16 stream of 160-sample frames at
// the opened rate.
TEST_F(AmrNbEncoderTest, DescribesAnAmrNbStreamInPlaceOfWhatTheParametersHeld) {
  AmrNbEncoder encoder;
  ASSERT_EQ(encoder.Open(7400), 0);
  FormatContextPtr container(lavf.avformat_alloc_context());
  AVStream* stream = lavf.avformat_new_stream(container.get(), nullptr);
  ASSERT_NE(stream, nullptr);
  AVCodecParameters* p = stream->codecpar;
  lavu.av_channel_layout_default(&p->ch_layout, 2);  // left from an earlier set-up
  p->codec_tag = 0x1234;

  ASSERT_EQ(encoder.FillParameters(p), 0);
  EXPECT_EQ(p->codec_type, AVMEDIA_TYPE_AUDIO);
  EXPECT_EQ(p->codec_id, AV_CODEC_ID_AMR_NB);
  EXPECT_EQ(p->codec_tag, 0u);
  EXPECT_EQ(p->format, AV_SAMPLE_FMT_S16);
  EXPECT_EQ(p->sample_rate, 8000);
  EXPECT_EQ(p->ch_layout.nb_channels, 1);
  EXPECT_EQ(p->ch_layout.order, AV_CHANNEL_ORDER_NATIVE);
  EXPECT_EQ(p->ch_layout.u.mask, AV_CH_LAYOUT_MONO);
  EXPECT_EQ(p->bit_rate, 7400);
  EXPECT_EQ(p->frame_size, 160);
  EXPECT_EQ(encoder.FrameSize(), 160);
}

// Frames the encoder cannot take, each with the part of the message that says why.
struct RefusedCase {
  // Used as the suite's test name, so it must be letters and digits only.
  const char* name;
  AVSampleFormat format;
  int sampleRateHz;
  int channels;
  int samples;
  // A substring of the message, so a case may check only the part that names its own fault.
  const char* why;
};
// Each case differs from an accepted frame (s16, 8000 Hz, one channel, 1 to 160 samples) in
// exactly one property.
const RefusedCase kRefusedCases[] = {
    {"FloatSamples", AV_SAMPLE_FMT_FLT, 8000, 1, kFrame,
     "sample format flt, the encoder takes s16"},
    {"PlanarSamples", AV_SAMPLE_FMT_S16P, 8000, 1, kFrame, "sample format s16p"},
    {"Rate16k", AV_SAMPLE_FMT_S16, 16000, 1, kFrame,
     "sample rate (Hz) 16000, the encoder takes 8000"},
    {"RateUnset", AV_SAMPLE_FMT_S16, 0, 1, kFrame, "sample rate (Hz) 0"},
    {"Stereo", AV_SAMPLE_FMT_S16, 8000, 2, kFrame, "channel count 2, the encoder takes 1"},
    {"LongFrame", AV_SAMPLE_FMT_S16, 8000, 1, kFrame + 1,
     "161 samples, the encoder takes 1 to 160"},
    {"EmptyFrame", AV_SAMPLE_FMT_S16, 8000, 1, 0, "0 samples"},
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class AmrNbRefusalTest : public AmrNbEncoderTest,
                         public ::testing::WithParamInterface<RefusedCase> {};

// A refused frame must leave no packet waiting and must not block the next valid frame.
TEST_P(AmrNbRefusalTest, RefusesTheFrameAndStaysUsable) {
  const RefusedCase& c = GetParam();
  AmrNbEncoder encoder;
  ASSERT_EQ(encoder.Open(12200), 0);
  FramePtr frame = SilentFrame(c.format, c.sampleRateHz, c.channels, c.samples);

  EXPECT_EQ(encoder.SendFrame(frame.get()), AVERROR(EINVAL));
  EXPECT_NE(encoder.LastError().find(c.why), std::string::npos) << encoder.LastError();
  // rfind from position 0 can only match at the start, so this checks the message begins with the
  // prefix.
  EXPECT_EQ(encoder.LastError().rfind("amrnb: frame refused: ", 0), 0u) << encoder.LastError();
  PacketPtr packet = NewPacket();
  EXPECT_EQ(encoder.ReceivePacket(packet.get()), AVERROR(EAGAIN));

  ASSERT_EQ(encoder.SendFrame(ToneFrame(0, kFrame).get()), 0) << encoder.LastError();
  EXPECT_EQ(encoder.ReceivePacket(packet.get()), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, AmrNbRefusalTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before Open, frames, the drain signal and receiving are all refused with EINVAL.
TEST_F(AmrNbEncoderTest, RefusesEverythingBeforeOpen) {
  AmrNbEncoder encoder;
  PacketPtr packet = NewPacket();
  EXPECT_FALSE(encoder.IsOpen());
  EXPECT_EQ(encoder.SendFrame(ToneFrame(0, kFrame).get()), AVERROR(EINVAL));
  EXPECT_EQ(encoder.LastError(), "amrnb: the encoder is not open");
  EXPECT_EQ(encoder.SendFrame(nullptr), AVERROR(EINVAL));
  EXPECT_EQ(encoder.ReceivePacket(packet.get()), AVERROR(EINVAL));
}

// Open is where the engine first touches the encoder; without the tables it must
// refuse rather than call through empty entries.
TEST_F(AmrNbEncoderTest, OpenRefusesWhileTheMediaLibrariesAreNotLoaded) {
  UnloadMediaLibraries();
  {
    AmrNbEncoder encoder;
    EXPECT_EQ(encoder.Open(12200), AVERROR(EINVAL));
    EXPECT_EQ(encoder.LastError(), "amrnb: the media libraries are not loaded");
    EXPECT_FALSE(encoder.IsOpen());
  }
  // Reloading before the test ends means the tests after it run with the libraries present.
  ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
}

// The send/receive contract of libavcodec, step by step.
TEST_F(AmrNbEncoderTest, FollowsTheSendReceiveContractThroughDrain) {
  // Declared outside the encoder's scope, so the checks below run after the encoder is destroyed.
  PacketPtr first = NewPacket();
  PacketPtr second = NewPacket();
  {
    AmrNbEncoder encoder;
    ASSERT_EQ(encoder.Open(4750), 0);
    // With nothing sent yet, receiving gives EAGAIN, not EOF.
    EXPECT_EQ(encoder.ReceivePacket(first.get()), AVERROR(EAGAIN));
    ASSERT_EQ(encoder.SendFrame(ToneFrame(0, kFrame).get()), 0);
    // One packet waits: the next frame must wait until it is received.
    EXPECT_EQ(encoder.SendFrame(ToneFrame(kFrame, kFrame).get()), AVERROR(EAGAIN));
    ASSERT_EQ(encoder.ReceivePacket(first.get()), 0);
    EXPECT_EQ(encoder.ReceivePacket(first.get()), AVERROR(EAGAIN));
    ASSERT_EQ(encoder.SendFrame(ToneFrame(kFrame, kFrame).get()), 0);

    // The first null starts the drain and succeeds; a second null or any frame after it gets
    // AVERROR_EOF.
    ASSERT_EQ(encoder.SendFrame(nullptr), 0);
    EXPECT_EQ(encoder.SendFrame(nullptr), AVERROR_EOF);
    EXPECT_EQ(encoder.SendFrame(ToneFrame(2 * kFrame, kFrame).get()), AVERROR_EOF);
    // What was encoded before the drain still comes out, then the end.
    ASSERT_EQ(encoder.ReceivePacket(second.get()), 0);
    EXPECT_EQ(encoder.ReceivePacket(second.get()), AVERROR_EOF);
    EXPECT_EQ(encoder.ReceivePacket(second.get()), AVERROR_EOF);
  }
  // The packets own their bytes: they outlive the encoder (ASan watches this).
  for (const AVPacket* packet : {first.get(), second.get()}) {
    ASSERT_NE(packet->buf, nullptr);
    // At 4750 bps (mode 0) each packet is 13 bytes with a zero mode field, lasts one full frame in
    // a 1/8000 time base and is marked key.
    EXPECT_EQ(packet->size, 13);
    EXPECT_EQ(packet->data[0] >> 3, 0);
    EXPECT_EQ(packet->duration, kFrame);
    EXPECT_EQ(packet->flags & AV_PKT_FLAG_KEY, AV_PKT_FLAG_KEY);
    EXPECT_EQ(packet->time_base.num, 1);
    EXPECT_EQ(packet->time_base.den, 8000);
  }
  // The packet pts are the tone frames' own pts, 0 and kFrame.
  EXPECT_EQ(first->pts, 0);
  EXPECT_EQ(second->pts, kFrame);
}

// Nothing is held when the drain starts, so the first receive is already the end.
TEST_F(AmrNbEncoderTest, DrainingAnEncoderThatGotNothingEndsAtOnce) {
  AmrNbEncoder encoder;
  ASSERT_EQ(encoder.Open(12200), 0);
  PacketPtr packet = NewPacket();
  ASSERT_EQ(encoder.SendFrame(nullptr), 0);
  EXPECT_EQ(encoder.ReceivePacket(packet.get()), AVERROR_EOF);
}

// The first stream ends with a half frame and a drain, a state that refuses any further frame;
// Open at 5150 must clear it, so a frame is accepted and encoded at mode 1's 14-byte size.
TEST_F(AmrNbEncoderTest, OpenAgainStartsAFreshStream) {
  AmrNbEncoder encoder;
  PacketPtr packet = NewPacket();
  ASSERT_EQ(encoder.Open(12200), 0);
  ASSERT_EQ(encoder.SendFrame(ToneFrame(0, kFrame / 2).get()), 0);
  ASSERT_EQ(encoder.ReceivePacket(packet.get()), 0);
  ASSERT_EQ(encoder.SendFrame(nullptr), 0);
  ASSERT_EQ(encoder.ReceivePacket(packet.get()), AVERROR_EOF);

  ASSERT_EQ(encoder.Open(5150), 0);
  FramePtr frame = ToneFrame(0, kFrame);
  // Without a pts the packet time must restart at 0 rather than continue after the 80 samples of
  // the first stream.
  frame->pts = AV_NOPTS_VALUE;
  ASSERT_EQ(encoder.SendFrame(frame.get()), 0) << encoder.LastError();
  ASSERT_EQ(encoder.ReceivePacket(packet.get()), 0);
  EXPECT_EQ(packet->pts, 0);
  EXPECT_EQ(packet->size, 14);
}

// Frames with a pts keep it; frames without one follow the previous packet.
TEST_F(AmrNbEncoderTest, PacketTimesFollowTheFrames) {
  // Traced: no pts gives 0, then 0+160=160; 8000 is kept; no pts then gives 8000+160=8160; 40 is
  // kept although earlier than the previous packet, so given times are never forced upward. dts
  // matches pts throughout.
  const int64_t framePts[] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE, 8000, AV_NOPTS_VALUE, 40};
  const int64_t packetPts[] = {0, 160, 8000, 8160, 40};
  AmrNbEncoder encoder;
  ASSERT_EQ(encoder.Open(7950), 0);
  PacketPtr packet = NewPacket();
  for (size_t i = 0; i < std::size(framePts); ++i) {
    FramePtr frame = ToneFrame(static_cast<int64_t>(i) * kFrame, kFrame);
    frame->pts = framePts[i];
    ASSERT_EQ(encoder.SendFrame(frame.get()), 0);
    ASSERT_EQ(encoder.ReceivePacket(packet.get()), 0);
    EXPECT_EQ(packet->pts, packetPts[i]) << "frame " << i;
    EXPECT_EQ(packet->dts, packetPts[i]) << "frame " << i;
  }
}

// A short last frame is encoded as if its missing tail were silence, and nothing
// may follow it but the drain.
TEST_F(AmrNbEncoderTest, ShortFrameIsPaddedWithSilenceAndMustBeLast) {
  // 100 of the 160 samples, so 60 must be supplied as padding.
  constexpr int kShort = 100;
  AmrNbEncoder shortFed;
  AmrNbEncoder paddedFed;
  ASSERT_EQ(shortFed.Open(12200), 0);
  ASSERT_EQ(paddedFed.Open(12200), 0);
  PacketPtr fromShort = NewPacket();
  PacketPtr fromPadded = NewPacket();
  // Both encoders get the same three full frames first, so their state is equal before the
  // compared frame.
  for (int64_t first = 0; first < 3 * kFrame; first += kFrame) {
    ASSERT_EQ(shortFed.SendFrame(ToneFrame(first, kFrame).get()), 0);
    ASSERT_EQ(paddedFed.SendFrame(ToneFrame(first, kFrame).get()), 0);
    ASSERT_EQ(shortFed.ReceivePacket(fromShort.get()), 0);
    ASSERT_EQ(paddedFed.ReceivePacket(fromPadded.get()), 0);
  }
  // Loud noise after the short part, unlike silence, changes the encoded bits.
  FramePtr shortFrame = ToneFrame(3 * kFrame, kShort);
  FramePtr paddedFrame = ToneFrame(3 * kFrame, kFrame);
  // Zeroes samples 100 to 159 of the full frame: 60 two-byte samples, 120 bytes starting at byte
  // 200.
  std::memset(paddedFrame->data[0] + kShort * sizeof(int16_t), 0,
              (kFrame - kShort) * sizeof(int16_t));
  ASSERT_EQ(shortFed.SendFrame(shortFrame.get()), 0) << shortFed.LastError();
  ASSERT_EQ(paddedFed.SendFrame(paddedFrame.get()), 0);
  ASSERT_EQ(shortFed.ReceivePacket(fromShort.get()), 0);
  ASSERT_EQ(paddedFed.ReceivePacket(fromPadded.get()), 0);
  EXPECT_EQ(Bytes(*fromShort), Bytes(*fromPadded));
  // The packet lasts a full frame although only 100 samples were given.
  EXPECT_EQ(fromShort->duration, kFrame);

  // After a short frame another frame is refused; the drain still works and ends at once, as its
  // packet was already received.
  EXPECT_EQ(shortFed.SendFrame(ToneFrame(4 * kFrame, kFrame).get()), AVERROR(EINVAL));
  EXPECT_NE(shortFed.LastError().find("must be the last"), std::string::npos)
      << shortFed.LastError();
  ASSERT_EQ(shortFed.SendFrame(nullptr), 0);
  EXPECT_EQ(shortFed.ReceivePacket(fromShort.get()), AVERROR_EOF);
}

}  // namespace
