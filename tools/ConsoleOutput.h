#pragma once
// Where flarovex-cli writes: progress and the final summary to one stream, messages to
// another. On a terminal the progress is one line rewritten in place; elsewhere each
// report is a line of its own. What it is given is written as TerminalText.h says, so
// that no text from a file reaches the terminal as a command. Any thread may call; the
// streams stay owned by the caller.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

class ConsoleOutput {
 public:
  ConsoleOutput(std::FILE* progressStream, std::FILE* messageStream, bool updatingLine);

  void Progress(const std::string& line);
  // One message line; trailing line ends of `text` are dropped, one is added. An open
  // progress line is ended first so that the message does not overwrite it. Allocates
  // nothing: the libraries may log once per frame.
  void Message(std::string_view text);
  // Ends the open progress line, then writes `text` as a line of the progress stream.
  void Summary(const std::string& text);

 private:
  void EndProgressLine_locked();

  std::mutex mutex_;  // protects lineOpen_ and the order of writes
  std::FILE* progress_;
  std::FILE* messages_;
  bool updating_;
  bool lineOpen_ = false;
};
