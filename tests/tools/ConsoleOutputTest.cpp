#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/ConsoleOutput.h"
#include "tools/ProgressLine.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct Written {
  std::string progress, messages;
};

// Progress "a" and "bb", a message, progress "c", a summary, and a message after it.
Written Session(bool updating) {
  FilePtr progress(std::tmpfile()), messages(std::tmpfile());
  ConsoleOutput console(progress.get(), messages.get(), updating);
  console.Message("before\n");
  console.Progress("aaa");
  console.Progress("bb");
  console.Message("libraries say\r\n");
  console.Progress("c");
  console.Summary("Done");
  console.Message("after");
  return {Contents(progress.get()), Contents(messages.get())};
}

TEST(ConsoleOutput, PlainLinesWhenNotATerminal) {
  const Written w = Session(false);
  EXPECT_EQ(w.progress, "aaa\nbb\nc\nDone\n");
  EXPECT_EQ(w.messages, "before\nlibraries say\nafter\n");
}

TEST(ConsoleOutput, OneUpdatingLineOnATerminal) {
  const Written w = Session(true);
  // Each report rewrites the line; a message or the summary ends it first, once.
  EXPECT_EQ(w.progress, "\raaa\x1b[K\rbb\x1b[K\n\rc\x1b[K\nDone\n");
  EXPECT_EQ(w.messages, "before\nlibraries say\nafter\n");
}

// Tags and file names reach every kind of line: none may carry a control sequence to the
// terminal (a title, a cleared screen, the clipboard by OSC 52), while text stays as it is.
TEST(ConsoleOutput, ControlCharactersAreShownNotObeyed) {
  const struct {
    std::string given, written;
  } cases[] = {
      {"title: \x1b]0;owned\a\x1b[2J", "title: \\x1B]0;owned\\x07\\x1B[2J"},
      {"\x1b]52;c;aGk=\x1b\\", "\\x1B]52;c;aGk=\\x1B\\"},
      {"a\rb\bc\x7f", "a\\x0Db\\x08c\\x7F"},
      {"csi \xc2\x9b"
       "2J, nbsp \xc2\xa0",
       "csi \\xC2\\x9B2J, nbsp \xc2\xa0"},  // C1 controls too
      {"cut \xe6\x97", "cut \\xE6\\x97"},
      {"K\xc3\xb6ln\tZ\xc3\xbcrich \xe6\x97\xa5\xf0\x9f\x8e\xac",
       "K\xc3\xb6ln\tZ\xc3\xbcrich \xe6\x97\xa5\xf0\x9f\x8e\xac"},
  };
  for (const bool updating : {false, true}) {
    for (const auto& c : cases) {
      FilePtr progress(std::tmpfile()), messages(std::tmpfile());
      ConsoleOutput console(progress.get(), messages.get(), updating);
      console.Progress(c.given);
      console.Message(c.given);
      console.Summary(c.given);
      const std::string line = updating ? "\r" + c.written + "\x1b[K\n" : c.written + "\n";
      EXPECT_EQ(Contents(progress.get()), line + c.written + "\n") << c.given;
      EXPECT_EQ(Contents(messages.get()), c.written + "\n") << c.given;
    }
  }
}

TEST(ProgressLine, TextOfAReport) {
  const struct {
    ProgressValues values;
    const char* line;
  } cases[] = {
      {{50, 25, 2000, 2.0f, 400.0f, 102400, -1},
       "frame=   50 fps= 25 q=2.0 size=     100kB time=2.00 bitrate= 400.0kbits/s"},
      {{1800, 312, 60060, 31.0f, 368.4f, 2766848, 60060},
       "frame= 1800 fps=312 q=31.0 size=    2702kB time=60.06 bitrate= 368.4kbits/s 100%"},
      // no video: the frame part is left out; the share done is rounded down
      {{-1, -1, 999, -1.0f, 128.0f, 16000, 2000},
       "size=      16kB time=1.00 bitrate= 128.0kbits/s  49%"},
      // a duration past the total (a longer stream) shows 100, not more
      {{-1, -1, 2500, -1.0f, 128.0f, 0, 2000},
       "size=       0kB time=2.50 bitrate= 128.0kbits/s 100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatProgressLine(c.values), c.line);
}

}  // namespace
