// What of a task's output follows its source, decided from the settings and the source's
// pictures.

#include <gtest/gtest.h>

#include "profiles/tables/ApplyQualityPreset.h"
#include "tasks/OutputFillers.h"
#include "tasks/SourceFitting.h"
#include "tasks/mapping/FrameRateText.h"
#include "tests/profiles/ChooseFormat.h"

namespace {

constexpr FrameRate kPal{25, 1}, kNtsc{30000, 1001}, kUnknownRate{0, 0};

SourceVideo Source(int width, int height, FrameRate rate, double displayAspect = 0,
                   FrameRate average = kUnknownRate) {
  return {{width, height}, displayAspect, rate, average};
}

struct Choice {
  const char* caption;
  bool letterBox = true;
  const char* frameRate = nullptr;  // the rate box's text; none: the format's own
  int aspectRow = 0;
};

struct Outcome {
  const char* frameSize;
  const char* aspect;
  const char* frameRate;
  int top = 0, bottom = 0, left = 0, right = 0;
};

// The output record as the task builder fills it for `source`.
TOutputOptions Fitted(const Choice& choice, const std::optional<SourceVideo>& source,
                      const std::string& sizeColumn) {
  SettingsModel model;
  ShowWholeCatalogue(model);
  Choose(model, choice.caption);
  ApplyQualityPreset(model);
  model.ComboLetterBox.SelectText(choice.letterBox ? "LetterBox" : "None");
  if (choice.frameRate) model.ComboVideoFramerate.SelectText(choice.frameRate);
  model.ComboAspectRatio.SelectRow(choice.aspectRow);
  TOutputOptions o;
  if (const auto rate = FrameRateOfText(FrameRateText(model))) SetRate(o, *rate);
  const CatalogueEntry* format = ChosenEntry(model);
  FillOutputOptions(format, model, o);
  FitOutputToSource(format, model, source, sizeColumn, o);
  return o;
}

// The rate the engine is given, in the engine's own form: "25", "30000/1001"; "" for none.
std::string EngineRate(const TOutputOptions& o) {
  const std::optional<FrameRate> rate = RateOf(o);
  return rate ? FrameRateOptionText(*rate) : o.FrameRate;
}

std::string SizeColumn(const SourceVideo& source) {
  return std::to_string(source.shown.width) + "x" + std::to_string(source.shown.height);
}

void ExpectOutcome(const TOutputOptions& o, const Outcome& expected) {
  EXPECT_EQ(o.FrameSize, expected.frameSize);
  EXPECT_EQ(o.AspectRatio, expected.aspect);
  EXPECT_EQ(EngineRate(o), expected.frameRate);
  // No bars is no padding option at all, as before.
  const auto pad = [](int bar) { return bar == 0 ? -1 : bar; };
  EXPECT_EQ(o.PadTop, pad(expected.top));
  EXPECT_EQ(o.PadBottom, pad(expected.bottom));
  EXPECT_EQ(o.PadLeft, pad(expected.left));
  EXPECT_EQ(o.PadRight, pad(expected.right));
}

const SourceVideo kSquare43 = Source(320, 240, kPal);
const SourceVideo kPalDvdWide = Source(720, 576, kPal, 16.0 / 9);  // sample aspect 64/45
const SourceVideo kPortrait = Source(720, 1280, kNtsc);            // a phone held upright
const SourceVideo kHd = Source(1920, 1080, kNtsc);
const SourceVideo kScope = Source(1920, 816, kPal);
const SourceVideo kFlattened = Source(1920, 1080, kPal, 51.0 * 1920 / 1080);  // a damaged header

TEST(SourceFitting, ThePictureKeepsItsShape) {
  const struct {
    Choice choice;
    SourceVideo source;
    Outcome expected;
  } cases[] = {
      // Shapes that match: the frame and aspect as they always were.
      {{"FLV - Flash Flv Video (*.flv)", true, "Auto"}, kSquare43, {"", "1.3333", "25"}},
      {{"iPod (*.mp4)"}, kSquare43, {"320x240", "1.3333", "25"}},
      {{"iPod Wide Screen (*.mp4)"}, kHd, {"720x406", "1.7778", "30000/1001"}},
      {{"MPEG-1 Movie (*.mpg)"}, kSquare43, {"320x240", "1.3333", "25"}},
      // An anamorphic DVD in a phone's frame: fitted with bars, square pixels ...
      // (The shape is read from the aspect's four places: 1.7778 fits 98.99 rows.)
      {{"3GP - Mobile Video Format (*.3gp)"}, kPalDvdWide, {"176x98", "176:144", "25", 22, 24}},
      // ... or filling the frame, which then carries the 16:9 for the player.
      {{"3GP - Mobile Video Format (*.3gp)", false}, kPalDvdWide, {"176x144", "1.7778", "25"}},
      // QCIF is not 4:3 in square pixels.
      {{"3GP - Mobile Video Format (*.3gp)"}, kSquare43, {"176x132", "176:144", "25", 6, 6}},
      // Portrait in a landscape frame: bars left and right.
      {{"iPhone (*.mp4)"}, kPortrait, {"180x320", "480:320", "30000/1001", 0, 0, 150, 150}},
      {{"iPhone Wide Screen (*.mp4)"}, kSquare43, {"640x480", "720:480", "25", 0, 0, 40, 40}},
      // The source's own size in square pixels: as wide as 16:9 is at its height.
      {{"MP4 - MPEG4 Video (*.mp4)"}, kPalDvdWide, {"1024x576", "1024:576", "25"}},
      {{"MP4 - MPEG4 Video (*.mp4)", false}, kPalDvdWide, {"", "1.7778", "25"}},
      // A shape the user chose is the picture's shape.
      {{"MP4 - MPEG4 Video (*.mp4)", true, "Auto", 2}, kSquare43, {"426x240", "426:240", "25"}},
      // Disc frames are shown at 4:3 (a DVD also at 16:9), whatever their pixels.
      {{"Video CD (*.mpg)"}, kHd, {"352x180", "4:3", "2997/100", 30, 30}},
      {{"Video CD (*.mpg)"}, kSquare43, {"352x240", "1.3333", "2997/100"}},
      {{"DVD - VOB (*.vob)"}, kSquare43, {"720x576", "1.3333", "25"}},
      {{"DVD - VOB (*.vob)"}, kHd, {"720x480", "1.7778", "30000/1001"}},
      {{"DVD - VOB (*.vob)"}, kScope, {"720x436", "16:9", "25", 70, 70}},
      {{"DVD - VOB (*.vob)"}, kPortrait, {"304x480", "4:3", "30000/1001", 0, 0, 208, 208}},
      {{"DVD - VOB (*.vob)", false}, kScope, {"720x576", "2.3529", "25"}},
      // Pixels 51 times wider than high: sized as no real picture is wider than 4:1.
      {{"MOV - ProRes 422 for Editing (*.mov)"}, kFlattened, {"4320x1080", "4320:1080", ""}},
      {{"MOV - ProRes 422 for Editing (*.mov)", false}, kFlattened, {"", "4", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choice.caption << " letterbox " << c.choice.letterBox
                                    << " " << SizeColumn(c.source));
    ExpectOutcome(Fitted(c.choice, c.source, SizeColumn(c.source)), c.expected);
  }
}

TEST(SourceFitting, AutoKeepsTheSourcesRateAsFarAsTheOutputTakesIt) {
  const FrameRate k60{60, 1};
  const struct {
    const char* caption;
    const char* box;
    FrameRate nominal, average;
    const char* expected;
  } cases[] = {
      {"FLV - Flash Flv Video (*.flv)", "Auto", kNtsc, kUnknownRate, "30000/1001"},
      {"FLV - Flash Flv Video (*.flv)", "Auto", k60, {40, 1}, "40"},  // its average
      {"FLV - Flash Flv Video (*.flv)", "Auto", {24000, 1001}, kUnknownRate, "24000/1001"},
      {"MPEG-2 Movie (*.mpg)", "Auto", kNtsc, kUnknownRate, "30000/1001"},
      {"MPEG-2 Movie (*.mpg)", "Auto", {15, 1}, kUnknownRate, "24000/1001"},  // its nearest
      {"MPEG-1 Movie (*.mpg)", "Auto", {12, 1}, kUnknownRate, "24000/1001"},
      {"AVI - DivX Video (*.avi)", "Auto", k60, kUnknownRate, "60"},
      // Devices play thirty a second at most.
      {"iPod (*.mp4)", "Auto", k60, kUnknownRate, "30"},
      {"iPhone (*.mp4)", "Auto", {60000, 1001}, kUnknownRate, "30000/1001"},
      {"3GP - Mobile Video Format (*.3gp)", "Auto", {50, 1}, kUnknownRate, "25"},
      // Pictures of unequal length, 40 a second on average: capped, not halved.
      {"iPhone (*.mp4)", "Auto", k60, {40, 1}, "30"},
      {"iPhone (*.mp4)", "Auto", {60000, 1001}, {40, 1}, "30000/1001"},
      // A still stretch is no rate: the time line's rate stands.
      {"AVI - DivX Video (*.avi)", "Auto", {30, 1}, {240, 600}, "30"},
      {"MP4 - MPEG4 Video (*.mp4)", "Auto", {1, 250}, {1, 250}, "25"},
      // A rate the user picks is used as it is.
      {"FLV - Flash Flv Video (*.flv)", "15.0 fps", kNtsc, kUnknownRate, "15"},
      {"AVI - DivX Video (*.avi)", "30.0 fps", kPal, kUnknownRate, "30"},
      // The source's rate unknown: as before.
      {"FLV - Flash Flv Video (*.flv)", "Auto", kUnknownRate, kUnknownRate, "25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.caption << " " << c.box << " " << c.nominal.num << "/" << c.nominal.den);
    const TOutputOptions o =
        Fitted({c.caption, true, c.box}, Source(320, 240, c.nominal, 0, c.average), "320x240");
    EXPECT_EQ(EngineRate(o), c.expected);
  }
}

TEST(SourceFitting, DvdTakesTheStandardOfTheSourceOrOfTheRateChosen) {
  const struct {
    const char* box;
    std::optional<SourceVideo> source;
    const char* frameSize;
    const char* frameRate;
  } cases[] = {
      {"Auto", Source(1280, 720, {50, 1}), "720x576", "25"},
      {"Auto", Source(1280, 720, {60000, 1001}), "720x480", "30000/1001"},
      {"Auto", Source(640, 480, {24000, 1001}), "720x480", "30000/1001"},
      {"25 fps [PAL]", Source(640, 480, kNtsc), "720x576", "25"},
      {"29.97 fps [NTSC]", Source(640, 480, kPal), "720x480", "2997/100"},
      {"Auto", std::nullopt, "720x480", "30000/1001"},  // a source that says nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    const TOutputOptions o = Fitted({"DVD - VOB (*.vob)", true, c.box}, c.source, "640x480");
    EXPECT_EQ(o.FrameSize, c.frameSize);
    EXPECT_EQ(EngineRate(o), c.frameRate);
  }
}

TEST(SourceFitting, WithoutPicturesOrAnUnknownSourceAsBefore) {
  // Sound only: the rate and size are not set, the aspect is the entry's.
  TOutputOptions o = Fitted({"MP3 - Mpeg Layer3 Audio (*.mp3)"}, kPalDvdWide, "720x576");
  EXPECT_TRUE(o.DisableVideo);
  EXPECT_EQ(o.FrameSize, "");
  EXPECT_EQ(EngineRate(o), "");
  EXPECT_EQ(o.PadTop, -1);
  // A source the builder could not read (a script stands for it).
  o = Fitted({"3GP - Mobile Video Format (*.3gp)", true, "Auto"}, std::nullopt, "320x240");
  ExpectOutcome(o, {"176x144", "1.3333", "25"});
}

}  // namespace
