// The picture formats outputs get: device-safe unless asked otherwise.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/FirstPicture.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

using PictureFormat = EngineTest;

TEST_F(PictureFormat, WithoutAFormatAskedAnEncoderThatTakes8Bit420GetsIt) {
  const struct {
    const char* source;  // of the H.264 input
    const char* asked;   // "pix_fmt", or "" for none
    AVPixelFormat output;
  } cases[] = {
      {"yuv444p10le", "", AV_PIX_FMT_YUV420P},  // what phones and cameras write now
      {"yuv422p", "", AV_PIX_FMT_YUV420P},
      {"yuvj420p", "", AV_PIX_FMT_YUVJ420P},  // 8-bit 4:2:0 already
      {"yuv444p10le", "yuv444p", AV_PIX_FMT_YUV444P},
      {"yuv420p", "yuv422p10le", AV_PIX_FMT_YUV422P10LE},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.asked);
    ClipSpec spec{.fileName = "source" + std::to_string(n) + ".mkv",
                  .videoCodec = "libx264",
                  .width = 160,
                  .height = 120,
                  .pixelFormat = c.source,
                  .videoOptions = "preset=ultrafast",
                  .audioCodec = ""};
    spec.seconds = 0.5;
    const std::string output = Out("out" + std::to_string(n++) + ".mp4");
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_TRUE(task.OpenInput(WriteClip(spec, folder_).string()));
    task.HandleOption("vcodec", "libx264");
    task.HandleOption("preset", "ultrafast");
    if (*c.asked != '\0') task.HandleOption("pix_fmt", c.asked);
    ASSERT_TRUE(task.OpenOutput(output)) << task.LastError();
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
    EXPECT_EQ(ReadMediaFacts(output).pixelFormat, c.output);
  }
}

}  // namespace

namespace {

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // of the white pixels; -1: none
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Where the white square of a CornerMarker clip lies in `path`'s first picture.
Box WhiteBox(const std::string& path) {
  const FramePtr picture = FirstPicture(path);
  Box box;
  if (!picture) return box;
  for (int y = 0; y < picture->height; ++y) {
    const uint8_t* row = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
    for (int x = 0; x < picture->width; ++x) {
      if (row[x] < 200) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.top < 0) box.top = y;
      box.right = std::max(box.right, x);
      box.bottom = y;
    }
  }
  return box;
}

// A short silent clip of grey with a white square in the corner shown top left.
ClipSpec CornerMarkerClip(std::string fileName, std::string codec, int width, int height,
                          int rotationDegrees) {
  ClipSpec spec{.fileName = std::move(fileName),
                .videoCodec = std::move(codec),
                .width = width,
                .height = height,
                .audioCodec = ""};
  spec.seconds = 0.2;
  spec.pictures = ClipSpec::Pictures::CornerMarker;
  spec.rotationDegrees = rotationDegrees;
  return spec;
}

bool HasDisplayMatrix(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (lavf.avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return false;
  InputContextPtr owner(context);
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    size_t size = 0;
    if (lavf.av_stream_get_side_data(context->streams[i], AV_PKT_DATA_DISPLAYMATRIX, &size))
      return true;
  }
  return false;
}

}  // namespace

// A phone stores portrait pictures lying on their side with a note to turn them: every
// output shows them upright, at the size they are shown at, with no such note left.
TEST_F(PictureFormat, PicturesStoredTurnedComeOutUpright) {
  const struct {
    int degrees;
    const char* output;
    std::vector<std::pair<std::string, std::string>> options;
  } cases[] = {
      {0, "r0.mp4", {{"vcodec", "mpeg4"}}},
      {90, "r90.mp4", {{"vcodec", "mpeg4"}}},
      {180, "r180.mp4", {{"vcodec", "mpeg4"}}},
      {270, "r270.mp4", {{"vcodec", "mpeg4"}}},
      // A fixed size; an encoder whose format cannot be turned in place.
      {90, "r90-fixed.flv", {{"s", "120x160"}}},
      {270, "r270-422.mkv", {{"vcodec", "mpeg4"}, {"pix_fmt", "yuv422p"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ClipSpec spec = CornerMarkerClip("source-" + std::string(c.output) + ".mp4", "libx264", 320,
                                     240, c.degrees);
    spec.videoOptions = "preset=ultrafast";
    const std::string input = WriteClip(spec, folder_).string();
    const std::string output = Out(c.output);
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_EQ(RunTask(task, input, c.options, output), "");
    const MediaFacts facts = ReadMediaFacts(output);
    const bool sideways = c.degrees % 180 != 0;
    const int shownWidth = sideways ? 240 : 320, shownHeight = sideways ? 320 : 240;
    if (c.options.front().first != "s") {
      EXPECT_EQ(facts.width, shownWidth);
      EXPECT_EQ(facts.height, shownHeight);
    }
    const Box box = WhiteBox(output);
    EXPECT_LE(box.left, 1);
    EXPECT_LE(box.top, 1);
    // A quarter of the shorter side, square.
    const int side = std::min(facts.width, facts.height) / 4;
    EXPECT_NEAR(box.Width(), side, 3);
    EXPECT_NEAR(box.Height(), side, 3);
    EXPECT_FALSE(HasDisplayMatrix(output));
  }
}

namespace {

// Columns where a line of `path`'s first picture differs much from the next: woven
// fields of a moving edge show as many such columns, a deinterlaced picture as few.
int CombedSamples(const std::string& path) {
  const FramePtr picture = FirstPicture(path);
  if (!picture) return -1;
  int combed = 0;
  for (int y = 0; y + 1 < picture->height; ++y) {
    const uint8_t* row = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
    const uint8_t* next = row + picture->linesize[0];
    for (int x = 0; x < picture->width; ++x) combed += std::abs(row[x] - next[x]) > 100;
  }
  return combed;
}

// Rows of `path`'s first picture, and samples in them half way between the sides of the
// edge: woven fields scaled down blend into every line, showing the edge twice with a
// grey band between; a whole picture shows it once, a sample or so wide.
std::pair<int, int> RowsAndBandSamples(const std::string& path) {
  const FramePtr picture = FirstPicture(path);
  if (!picture) return {0, -1};
  int band = 0;
  for (int y = 0; y < picture->height; ++y) {
    const uint8_t* row = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
    for (int x = 0; x < picture->width; ++x) band += row[x] > 90 && row[x] < 170;
  }
  return {picture->height, band};
}

}  // namespace

// An interlaced recording converted to a progressive output comes out as whole pictures,
// flagged progressive.
TEST_F(PictureFormat, InterlacedPicturesComeOutWhole) {
  ClipSpec spec{.fileName = "interlaced.mkv", .videoCodec = "mpeg2video", .audioCodec = ""};
  spec.seconds = 0.2;
  spec.pictures = ClipSpec::Pictures::MovingEdge;
  spec.interlaced = true;
  const std::string interlaced = WriteClip(spec, folder_).string();
  spec.fileName = "progressive.mkv";
  spec.interlaced = false;
  const std::string progressive = WriteClip(spec, folder_).string();
  // The source itself: each pair of lines shows the edge a field apart.
  ASSERT_GE(CombedSamples(interlaced), 200 * 8);

  using O = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const std::string* input;
    const char* output;
    O options;
  } cases[] = {
      {&interlaced, "whole.mp4", O{{"vcodec", "mpeg4"}}},
      {&interlaced, "whole.mpg", O{{"vcodec", "mpeg2video"}}},
      // Half the lines, small as a phone's frame: scaling alone would blend the fields.
      {&interlaced, "small.mp4", O{{"vcodec", "mpeg4"}, {"s", "160x120"}}},
      {&progressive, "progressive.mp4", O{{"vcodec", "mpeg4"}}},
  };
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_EQ(RunTask(task, *c.input, c.options, Out(c.output)), "") << c.output;
    EXPECT_LE(CombedSamples(Out(c.output)), 20) << c.output;
    const auto [rows, band] = RowsAndBandSamples(Out(c.output));
    EXPECT_LE(band, rows) << c.output;
    EXPECT_EQ(FirstPicture(Out(c.output))->interlaced_frame, 0) << c.output;
  }
}

// A source of odd size (a screencast of a window) in the 4:2:0 encoders that take even
// sizes only: kept to the even size below it.
TEST_F(PictureFormat, OddSizedSourcesKeepTheEvenSizeBelow) {
  ClipSpec spec{.fileName = "odd.mkv",
                .videoCodec = "ffv1",
                .width = 321,
                .height = 241,
                .audioCodec = "",
                .seconds = 0.2};
  const std::string odd = WriteClip(spec, folder_).string();
  const struct {
    const char* output;
    const char* encoder;
  } cases[] = {
      {"odd.mp4", "libx264"},
      {"odd-hevc.mp4", "libx265"},
      {"odd.webm", "libsvtav1"},
  };
  for (const auto& c : cases) {
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_EQ(RunTask(task, odd, {{"vcodec", c.encoder}}, Out(c.output)), "") << c.output;
    const FramePtr picture = FirstPicture(Out(c.output));
    ASSERT_TRUE(picture) << c.output;
    EXPECT_EQ(picture->width, 320) << c.output;
    EXPECT_EQ(picture->height, 240) << c.output;
  }
}

// A high dynamic range source (PQ, BT.2020) comes out in standard range, bright as meant
// rather than grey, tagged BT.709; a standard source keeps its samples and its tags.
TEST_F(PictureFormat, HighDynamicRangeComesOutAsStandardRange) {
  const struct {
    bool hdr;
    int degrees;
    const char* output;
    std::vector<std::pair<std::string, std::string>> options;
    int lowestGrey, highestGrey;  // the luma of the picture's grey, 8-bit
  } cases[] = {
      // Grey painted at 126 is 92 nits of PQ light: close to half of standard white.
      {true, 0, "hdr.mp4", {{"vcodec", "libx264"}, {"preset", "ultrafast"}}, 150, 190},
      {true, 90, "hdr-turned.mp4", {{"vcodec", "libx264"}, {"preset", "ultrafast"}}, 150, 190},
      {true, 0, "hdr.flv", {}, 150, 190},
      {false, 0, "sdr.mp4", {{"vcodec", "libx264"}, {"preset", "ultrafast"}}, 120, 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ClipSpec spec =
        CornerMarkerClip("source-" + std::string(c.output) + ".mkv", "ffv1", 160, 120, c.degrees);
    spec.pixelFormat = "yuv420p10le";
    spec.highDynamicRange = c.hdr;
    const std::string input = WriteClip(spec, folder_).string();
    TFFmpeg task;
    task.ResetEngine();
    task.SetLogLevel(-1);
    ASSERT_EQ(RunTask(task, input, c.options, Out(c.output)), "");
    const FramePtr picture = FirstPicture(Out(c.output));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->format, AV_PIX_FMT_YUV420P);
    // The picture's bottom right corner is grey whichever way it was turned.
    const int grey =
        picture->data[0][static_cast<ptrdiff_t>(picture->height - 4) * picture->linesize[0] +
                         picture->width - 4];
    EXPECT_GE(grey, c.lowestGrey);
    EXPECT_LE(grey, c.highestGrey);
    if (std::string(c.output).ends_with(".mp4")) {
      EXPECT_EQ(picture->color_trc, c.hdr ? AVCOL_TRC_BT709 : AVCOL_TRC_UNSPECIFIED);
      EXPECT_EQ(picture->color_primaries, c.hdr ? AVCOL_PRI_BT709 : AVCOL_PRI_UNSPECIFIED);
      EXPECT_EQ(picture->colorspace, c.hdr ? AVCOL_SPC_BT709 : AVCOL_SPC_UNSPECIFIED);
    }
  }
}
