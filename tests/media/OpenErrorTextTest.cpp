/*
 * Checks the text given for a failed open. Each library error code maps to a fixed message after
 * the file name, several codes share one message, and codes without a message of their own fall to
 * the generic opening text.
 */
#include <gtest/gtest.h>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

#include "media/OpenErrorText.h"

namespace {

struct Case {
  int code;
  const char* expected;
};

// EIO and end of file share the truncated-file text; the texts that run over several lines break
// them with CRLF.
const Case kCases[] = {
    {AVERROR(ENOENT), "in.avi: no such file or directory"},
    {AVERROR_INVALIDDATA, "in.avi: Unknown format"},
    {AVERROR_DEMUXER_NOT_FOUND, "in.avi: Unknown format"},
    {AVERROR_MUXER_NOT_FOUND, "in.avi: Unknown format"},
    {AVERROR_PROTOCOL_NOT_FOUND, "in.avi: Unknown format"},
    {AVERROR(EINVAL), "in.avi: Error while parsing header"},
    {AVERROR(ENOMEM), "in.avi: memory allocation error occurred"},
    {AVERROR(EIO),
     "in.avi: I/O error occurred\r\nUsually that means that input file is truncated and/or "
     "corrupted."},
    {AVERROR_EOF,
     "in.avi: I/O error occurred\r\nUsually that means that input file is truncated and/or "
     "corrupted."},
    {AVERROR(EDOM),
     "in.avi: Incorrect image filename syntax.\r\nUse '%d' to specify the image number:\r\n"
     "  for img1.jpg, img2.jpg, ..., use 'img%d.jpg';\r\n"
     "  for img001.jpg, img002.jpg, ..., use 'img%03d.jpg'."},
    {-1, "in.avi: Error while opening file"},
    {AVERROR(EACCES), "in.avi: Error while opening file"},
};

TEST(OpenErrorText, MapsEachCodeByMeaning) {
  for (const Case& c : kCases) {
    EXPECT_EQ(OpenErrorText("in.avi", c.code), c.expected) << "code " << c.code;
  }
}

TEST(OpenErrorText, FileNameIsNeverAFormat) {
  // The percent signs come out unchanged, so the name is copied into the text and never read as a
  // printf format.
  EXPECT_EQ(OpenErrorText("100%s %d.avi", -1), "100%s %d.avi: Error while opening file");
}

}  // namespace
