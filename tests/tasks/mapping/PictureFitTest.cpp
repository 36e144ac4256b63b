#include <gtest/gtest.h>

#include "tasks/mapping/PictureFit.h"

namespace {

TEST(PictureFit, FitsInsideWithEvenBarsOnBothSides) {
  const struct {
    double picture;
    FrameSize frame;
    double frameShape;
    PicturePlace expected;
  } cases[] = {
      // A 16:9 picture in QCIF, square pixels: bars above and below.
      {16.0 / 9, {176, 144}, 176.0 / 144, {176, 100, 22, 22, 0, 0}},
      // 4:3 in QCIF is no longer the same shape once pixels are square.
      {4.0 / 3, {176, 144}, 176.0 / 144, {176, 132, 6, 6, 0, 0}},
      // Portrait in a landscape phone frame: bars left and right.
      {9.0 / 16, {480, 320}, 1.5, {180, 320, 0, 0, 150, 150}},
      // A DVD frame shown at 4:3 and at 16:9 (its pixels are not square).
      {16.0 / 9, {720, 576}, 4.0 / 3, {720, 432, 72, 72, 0, 0}},
      {2.35, {720, 576}, 16.0 / 9, {720, 436, 70, 70, 0, 0}},
      {4.0 / 3, {720, 480}, 16.0 / 9, {540, 480, 0, 0, 90, 90}},
      // Bars of an odd half: each side stays even.
      {1.0, {200, 100}, 2.0, {100, 100, 0, 0, 50, 50}},
      {1.1, {200, 100}, 2.0, {110, 100, 0, 0, 44, 46}},
      // The same shape: no bars.
      {1.5, {480, 320}, 1.5, {480, 320, 0, 0, 0, 0}},
      // However narrow the picture, something of it is left.
      {0.001, {176, 144}, 176.0 / 144, {2, 144, 0, 0, 86, 88}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.picture << " in " << c.frame.width << "x" << c.frame.height);
    const PicturePlace place = FitInside(c.picture, c.frame, c.frameShape);
    EXPECT_EQ(place.width, c.expected.width);
    EXPECT_EQ(place.height, c.expected.height);
    EXPECT_EQ(place.top, c.expected.top);
    EXPECT_EQ(place.bottom, c.expected.bottom);
    EXPECT_EQ(place.left, c.expected.left);
    EXPECT_EQ(place.right, c.expected.right);
    EXPECT_EQ(place.width + place.left + place.right, c.frame.width);
    EXPECT_EQ(place.height + place.top + place.bottom, c.frame.height);
    for (int side : {place.width, place.height, place.top, place.bottom, place.left, place.right})
      EXPECT_EQ(side % 2, 0);
  }
}

TEST(PictureFit, ShapesWithinOnePercentAreOne) {
  EXPECT_TRUE(SameShape(16.0 / 9, 720.0 / 406));    // a frame rounded to whole rows
  EXPECT_TRUE(SameShape(16.0 / 9, 1920.0 / 1072));  // and to whole macroblocks
  EXPECT_FALSE(SameShape(4.0 / 3, 176.0 / 144));
  EXPECT_FALSE(SameShape(16.0 / 9, 1.7));
  EXPECT_FALSE(SameShape(0, 0));
}

TEST(PictureFit, SquarePixelFrameKeepsTheRows) {
  EXPECT_EQ(SquarePixelFrame(16.0 / 9, 576).width, 1024);  // a PAL DVD at 16:9
  EXPECT_EQ(SquarePixelFrame(4.0 / 3, 576).width, 768);
  EXPECT_EQ(SquarePixelFrame(16.0 / 9, 480).width, 854);
  EXPECT_EQ(SquarePixelFrame(16.0 / 9, 480).height, 480);
  // A size the engine takes, also from a source of odd rows (a window's screencast).
  EXPECT_EQ(SquarePixelFrame(4.0 / 3, 241).height, 240);
  EXPECT_EQ(SquarePixelFrame(4.0 / 3, 241).width, 320);
}

TEST(PictureFit, FrameSizeTexts) {
  ASSERT_TRUE(ParseFrameSize("176x144"));
  EXPECT_EQ(ParseFrameSize("176x144")->width, 176);
  EXPECT_EQ(ParseFrameSize("176x144")->height, 144);
  for (const char* text : {"original", "", "176x", "x144", "0x144", "-2x4", "176x144 "})
    EXPECT_FALSE(ParseFrameSize(text)) << text;
  EXPECT_EQ(FrameSizeOptionText({720, 576}), "720x576");
}

}  // namespace
