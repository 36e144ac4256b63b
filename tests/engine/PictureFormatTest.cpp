// The picture formats outputs get: device-safe unless asked otherwise.

#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

using PictureFormat = EngineTest;

// Without a pix_fmt, an H.264 output from a 10-bit 4:4:4 or 4:2:2 source comes out as 8-bit 4:2:0.
// A full-range 4:2:0 source keeps its format, and an explicit pix_fmt is honoured.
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
  // n numbers the source and output files, so each case writes its own pair in the test folder.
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
    // An empty asked string means no pix_fmt is passed, so the engine chooses the format.
    if (*c.asked != '\0') task.HandleOption("pix_fmt", c.asked);
    ASSERT_TRUE(task.OpenOutput(output)) << task.LastError();
    task.Start(false);
    ASSERT_FALSE(task.ExceptionRaised()) << task.ExceptionMessage();
    EXPECT_EQ(ReadMediaFacts(output).pixelFormat, c.output);
  }
}

}  // namespace
