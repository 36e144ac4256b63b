#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>

#include "engine/codecs/amrnb/AmrNbModes.h"
#include "media/MediaLibraries.h"
#include "tests/engine/codecs/amrnb/AmrNbTestMedia.h"

namespace fs = std::filesystem;

namespace {

// Two seconds and part of a frame, so the last frame is a padded short one.
constexpr int64_t kToneSamples = 2 * AmrNbEncoder::kSampleRateHz + 37;
constexpr int64_t kFrames =
    (kToneSamples + AmrNbEncoder::kFrameSamples - 1) / AmrNbEncoder::kFrameSamples;
constexpr int64_t kFrameUs = 1000000LL * AmrNbEncoder::kFrameSamples / AmrNbEncoder::kSampleRateHz;

// The containers of the AMR-NB profiles, picked by the file's extension.
struct Container {
  const char* extension;
  // A raw AMR file stores no duration: the demuxer estimates it from the bit rate of
  // the first packets, which is off by more than a frame for the higher modes.
  bool storesDuration;
};
const Container kContainers[] = {{"amr", false}, {"3gp", true}, {"3g2", true}};
void PrintTo(const Container& container, std::ostream* out) { *out << container.extension; }

class AmrNbFileTest : public ::testing::TestWithParam<std::tuple<int, Container>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    folder_ = fs::temp_directory_path() / ("flarovex-amrnb-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_P(AmrNbFileTest, ToneSurvivesMuxingAndNativeDecoding) {
  const auto [bitRateBps, container] = GetParam();
  const fs::path path =
      folder_ / ("tone-" + std::to_string(bitRateBps) + "." + container.extension);
  WriteToneFile(path, bitRateBps, kToneSamples);

  const ReadBack back = ReadFile(path);
  EXPECT_EQ(back.codecId, AV_CODEC_ID_AMR_NB);
  EXPECT_EQ(back.sampleRateHz, AmrNbEncoder::kSampleRateHz);
  EXPECT_EQ(back.channels, 1);
  const int64_t toneUs = kToneSamples * 1000000 / AmrNbEncoder::kSampleRateHz;
  if (container.storesDuration) {
    EXPECT_NEAR(back.durationUs, toneUs, kFrameUs);
  }
  EXPECT_NEAR(back.packetSamples, kToneSamples, AmrNbEncoder::kFrameSamples);
  ASSERT_EQ(static_cast<int64_t>(back.decoded.size()), kFrames * AmrNbEncoder::kFrameSamples);

  // Past the codec's start-up and before the padded tail, the decoded signal is the
  // tone: about its energy, and its pitch (a garbled stream is loud noise instead).
  const size_t begin = 10 * AmrNbEncoder::kFrameSamples;
  const size_t end = static_cast<size_t>(kToneSamples) - AmrNbEncoder::kFrameSamples;
  const double toneRms = Tone::kAmplitude / std::sqrt(2.0);
  const double rms = Rms(back.decoded, begin, end);
  const double crossings = ZeroCrossingsPerSecond(back.decoded, begin, end);
  EXPECT_GT(rms, 0.6 * toneRms);
  EXPECT_LT(rms, 1.25 * toneRms);
  EXPECT_NEAR(crossings, 2 * Tone::kFrequencyHz, 0.05 * 2 * Tone::kFrequencyHz);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndContainer, AmrNbFileTest,
                         ::testing::Combine(::testing::ValuesIn(kAmrNbBitRatesBps),
                                            ::testing::ValuesIn(kContainers)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "bps_" +
                                  std::get<1>(info.param).extension;
                         });

}  // namespace
