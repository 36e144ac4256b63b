#include <gtest/gtest.h>

#include "app/core/RunProgress.h"

using namespace std::chrono_literals;

namespace {

TEST(RunProgress, DurationColumns) {
  const struct {
    const char* text;
    std::optional<int64_t> ms;
  } cases[] = {
      {"00:00:02", 2000},       {"01:02:05", 3'725'000},    {"100:00:00", 360'000'000},
      {"00:00:00", 0},          {"Unknown", std::nullopt},  {"", std::nullopt},
      {" ", std::nullopt},      {"00:02", std::nullopt},    {"00:00:02:00", std::nullopt},
      {"00::02", std::nullopt}, {"0a:00:02", std::nullopt}, {"00:00:", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationColumnMs(c.text), c.ms) << c.text;
}

TEST(RunProgress, TimeLeft) {
  const struct {
    int64_t converted, elapsed, remaining;
    std::optional<int64_t> left;
  } cases[] = {
      {10'000, 5'000, 20'000, 10'000},  // twice as fast as playing
      {5'000, 5'000, 20'000, 20'000},
      {5'000, 1'999, 20'000, std::nullopt},  // too soon to tell
      {0, 10'000, 20'000, std::nullopt},     // nothing converted yet
      {5'000, 5'000, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeLeftMs(c.converted, c.elapsed, c.remaining), c.left) << c.converted;
}

TEST(RunProgress, AMeterFollowsTheRun) {
  const RunMeter::Clock::time_point t0{};
  RunMeter meter;
  meter.Begin(t0);
  meter.EntryBegun(0, "a.avi", 10'000);
  meter.Progress(0, 5'000, 10'000);
  // One of three entries half done in 5 s at the pace of playing; the third's length is
  // unknown and counts as the known ones on average.
  RunStatus status = meter.Status(t0 + 5s, {10'000, std::nullopt});
  EXPECT_TRUE(status.converting);
  EXPECT_EQ(status.position, 1);
  EXPECT_EQ(status.total, 3);
  EXPECT_EQ(status.ended, 0);
  EXPECT_EQ(status.fileName, "a.avi");
  EXPECT_EQ(status.percent, 16);
  EXPECT_EQ(status.timeLeftMs, 25'000);
  EXPECT_FALSE(meter.Status(t0 + 1s, {10'000}).timeLeftMs) << "too soon to tell";

  meter.EntryEnded(0, EntryOutcome::Done);
  meter.EntryBegun(1, "b.avi", std::nullopt);
  meter.Progress(1, 2'000, 4'000);  // the engine knows the length the list did not
  meter.EntryEnded(1, EntryOutcome::Failed);
  meter.EntryBegun(2, "c.avi", 6'000);
  status = meter.Status(t0 + 9s, {});
  EXPECT_EQ(status.position, 3);
  EXPECT_EQ(status.ended, 2);
  EXPECT_EQ(status.total, 3);
  EXPECT_EQ(status.percent, 66);
  EXPECT_EQ(status.timeLeftMs, 6'000 * 9 / 7);  // 7 s of media in 9 s
  meter.EntryEnded(2, EntryOutcome::Stopped);
  meter.EntryEnded(2, EntryOutcome::Done);  // no entry running: nothing counted
  EXPECT_EQ(CountsText(meter.Counts()), "1 done, 1 failed, 1 stopped");
  EXPECT_EQ(meter.Status(t0 + 10s, {}).percent, 100);

  // Nothing of known length: no estimate.
  meter.Begin(t0);
  meter.EntryBegun(0, "d.avi", std::nullopt);
  meter.Progress(0, 3'000, 0);
  EXPECT_FALSE(meter.Status(t0 + 5s, {std::nullopt}).timeLeftMs);
  EXPECT_EQ(CountsText(meter.Counts()), "0 done, 0 failed, 0 stopped");
}

// Time goes with the pixels: a small picture converted fast says little of a large one
// still to come; an entry of sound alone weighs little, one not probed as the reference.
TEST(RunProgress, TimeLeftWeighsThePictures) {
  const auto entry = [](std::optional<FrameSize> picture, bool probed = true) {
    FileEntry e;
    e.Probed = probed;
    if (picture) {
      SourceVideo video;
      video.shown = *picture;
      e.Video = video;
    }
    return e;
  };
  EXPECT_DOUBLE_EQ(WorkWeight(entry(FrameSize{640, 360})), 1.0);
  EXPECT_DOUBLE_EQ(WorkWeight(entry(FrameSize{1280, 720})), 4.0);
  EXPECT_DOUBLE_EQ(WorkWeight(entry(FrameSize{320, 180})), 0.25);
  EXPECT_DOUBLE_EQ(WorkWeight(entry(std::nullopt)), 0.05);
  EXPECT_DOUBLE_EQ(WorkWeight(entry(std::nullopt, false)), 1.0);

  const RunMeter::Clock::time_point t0{};
  RunMeter meter;
  meter.Begin(t0);
  // 10 s of 320x180 in 2 s; then 10 s of 1280x720, sixteen times the pixels.
  meter.EntryBegun(0, "small.mp4", 10'000, 0.25);
  meter.Progress(0, 10'000, 10'000);
  meter.EntryEnded(0, EntryOutcome::Done);
  EXPECT_EQ(meter.Status(t0 + 2s, {10'000 * 4}).timeLeftMs, 32'000);
  meter.EntryBegun(1, "large.mp4", 10'000, 4);
  meter.Progress(1, 5'000, 10'000);
  // 2.5 + 20 weighted seconds in 18 s; 20 weighted seconds left.
  EXPECT_EQ(meter.Status(t0 + 18s, {}).timeLeftMs, 20'000 * 18'000 / 22'500);
}

// Entries converting at once each count with their own share, and the media they convert
// together is the run's speed.
TEST(RunProgress, EntriesAtOnce) {
  const RunMeter::Clock::time_point t0{};
  RunMeter meter;
  meter.Begin(t0);
  meter.EntryBegun(0, "a.mp3", 10'000);
  meter.EntryBegun(1, "b.mp3", 10'000);
  meter.Progress(1, 5'000, 10'000);
  meter.Progress(0, 2'500, 10'000);
  RunStatus status = meter.Status(t0 + 5s, {20'000});
  EXPECT_EQ(status.position, 2);
  EXPECT_EQ(status.total, 3);
  EXPECT_EQ(status.fileName, "b.mp3") << "the one begun last";
  EXPECT_EQ(status.percent, 25);
  // 7.5 s of media in 5 s; 32.5 s left.
  EXPECT_EQ(status.timeLeftMs, 32'500 * 5'000 / 7'500);

  meter.EntryEnded(1, EntryOutcome::Done);
  meter.Progress(1, 9'000, 10'000);  // ended: no longer followed
  status = meter.Status(t0 + 5s, {20'000});
  EXPECT_EQ(status.ended, 1);
  EXPECT_EQ(status.fileName, "a.mp3");
  EXPECT_EQ(status.percent, 41);  // one and a quarter of three
  meter.EntryEnded(0, EntryOutcome::Failed);
  EXPECT_EQ(meter.Status(t0 + 6s, {}).fileName, "b.mp3") << "none converting: the last begun";
  EXPECT_EQ(CountsText(meter.Counts()), "1 done, 1 failed, 0 stopped");
}

TEST(RunProgress, Texts) {
  RunStatus status{.converting = true,
                   .position = 2,
                   .total = 7,
                   .ended = 1,
                   .fileName = "clip.mp4",
                   .percent = 20,
                   .timeLeftMs = 200'400};
  RunStatusTexts texts = StatusTexts(status);
  EXPECT_EQ(texts.state, "Converting 2 of 7: clip.mp4");
  EXPECT_EQ(texts.files, "Files Done : 1 of 7");
  EXPECT_EQ(texts.timeLeft, "Time Left : 00:03:21");
  status.timeLeftMs = 1;
  EXPECT_EQ(StatusTexts(status).timeLeft, "Time Left : 00:00:01");
  status.timeLeftMs = 0;
  EXPECT_EQ(StatusTexts(status).timeLeft, "Time Left : 00:00:00");
  status.timeLeftMs.reset();
  EXPECT_EQ(StatusTexts(status).timeLeft, "Time Left : Unknown");
  texts = StatusTexts(RunStatus{});
  EXPECT_EQ(texts.state, "Ready");
  EXPECT_EQ(texts.files, "");
  EXPECT_EQ(texts.timeLeft, "");
}

}  // namespace
