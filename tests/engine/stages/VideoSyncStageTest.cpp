// The frame timing of a video stream on its own: which pictures are dropped and
// duplicated, and how far stamps that wander or jump can stretch the stream.

#include <gtest/gtest.h>

#include <vector>

#include "engine/stages/VideoSyncStage.h"

namespace {

struct Emitted {
  int frames = 0;            // encoded in all
  std::vector<int64_t> pts;  // of each one, in the encoder's time base
};

// Feeds pictures at `times` (seconds) to a stage with a 25 fps time base and encodes
// each as often as it says.
Emitted Encode(const std::vector<double>& times, int method, double inputDurationS = 0) {
  VideoSyncStage sync;
  VideoSyncSettings settings;
  settings.method = method;
  settings.longestFillS = 10;
  settings.sourceFrameS = 0.04;
  settings.inputDurationS = inputDurationS;
  sync.Init({1, 25}, settings, nullptr);
  Emitted emitted;
  for (double t : times) {
    const int frames = sync.Process(t);
    for (int i = 0; i < frames; ++i) {
      emitted.pts.push_back(sync.NextPts());
      sync.Advance();
      ++emitted.frames;
    }
  }
  return emitted;
}

std::vector<double> Steady(double fromS, int count, double stepS = 0.04) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(fromS + i * stepS);
  return times;
}

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(VideoSyncStage, DropsDuplicatesAndFillsAsTheStampsSay) {
  std::vector<double> every50;
  for (int i = 0; i < 50; ++i) every50.push_back(i * 0.02);
  const auto gap = Joined(Steady(0, 25), Steady(3, 25));  // 2 s without pictures
  const struct {
    const char* name;
    std::vector<double> times;
    int method;
    double headerS;
    int frames;
  } cases[] = {
      {"steady", Steady(0, 50), -1, 2, 50},
      {"twice the rate: every other dropped", every50, -1, 1, 26},
      {"starting late: the first picture lines it up", Steady(1, 25), -1, 2, 49},
      {"a gap filled with the picture before it", gap, -1, 4, 99},
      {"no duplicates asked: the gap left in the stamps", gap, 2, 4, 50},
      {"following the stamps", gap, 0, 4, 50},
      // Without a length in the header, only half the content seen and a second.
      {"a gap without a header", gap, -1, 0, 25 + 39 + 24},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Encode(c.times, c.method, c.headerS).frames, c.frames) << c.name;
}

TEST(VideoSyncStage, StampsAlwaysGoForward) {
  // A stream whose stamps step back by 2 s midway, and one whose every other stamp is a
  // frame and a half early.
  std::vector<double> wobbling;
  for (int i = 0; i < 50; ++i) wobbling.push_back(i * 0.04 - (i % 2 ? 0.06 : 0));
  for (const auto& times : {Joined(Steady(0, 50), Steady(0, 50)), wobbling}) {
    for (int method : {-1, 0, 1, 2}) {
      const Emitted emitted = Encode(times, method);
      for (size_t i = 1; i < emitted.pts.size(); ++i)
        ASSERT_GT(emitted.pts[i], emitted.pts[i - 1]) << "method " << method << " at " << i;
    }
  }
}

TEST(VideoSyncStage, JumpingStampsFillNoFurtherThanHalfAgainTheContent) {
  // Stamps that jump 5 s ahead at every other picture: 10 s of pictures that would
  // fill ten minutes. Filling stops at half again the length and a second; the pictures
  // still to come go on one frame each.
  std::vector<double> jumping;
  for (int i = 0; i < 250; ++i) jumping.push_back(i * 0.04 + 5.0 * ((i + 1) / 2));
  for (double headerS : {0.0, 10.0}) {
    const Emitted emitted = Encode(jumping, -1, headerS);
    EXPECT_LE(emitted.frames * 0.04, 1.5 * 10 + 1 + 250 * 0.04) << headerS;
  }
  // A real gap inside what the header says is filled whole.
  EXPECT_EQ(Encode(Joined(Steady(0, 25), Steady(8, 25)), -1, 9).frames, 25 + 175 + 24);
}

}  // namespace
