/*
 * Every write is serialized under one mutex. On a terminal, Progress rewrites a single line in
 * place and marks it open; otherwise it writes each report as a line of its own. Message and
 * Summary first end an open progress line, so their text starts on a fresh line. Messages go to
 * one stream; progress and summaries go to the other.
 */
#include "tools/ConsoleOutput.h"

#include "tools/TerminalText.h"

ConsoleOutput::ConsoleOutput(std::FILE* progressStream, std::FILE* messageStream, bool updatingLine)
    : progress_(progressStream), messages_(messageStream), updating_(updatingLine) {}

void ConsoleOutput::Progress(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (updating_) {
    // Back to the line's start, the new text, then clear what a longer old text left.
    std::fputc('\r', progress_);
    WriteTerminalText(progress_, line);
    // Erases to the end of the line, so a shorter report leaves none of a longer earlier one
    // visible.
    std::fputs("\x1b[K", progress_);
    lineOpen_ = true;
  } else {
    WriteTerminalText(progress_, line);
    std::fputc('\n', progress_);
  }
  std::fflush(progress_);
}

void ConsoleOutput::Message(std::string_view text) {
  // Trimming works on the view outside the lock and copies nothing.
  size_t length = text.size();
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  std::lock_guard lock(mutex_);
  EndProgressLine_locked();
  WriteTerminalText(messages_, text.substr(0, length));
  std::fputc('\n', messages_);
  std::fflush(messages_);
}

void ConsoleOutput::Summary(const std::string& text) {
  std::lock_guard lock(mutex_);
  EndProgressLine_locked();
  WriteTerminalText(progress_, text);
  std::fputc('\n', progress_);
  std::fflush(progress_);
}

void ConsoleOutput::EndProgressLine_locked() {
  if (!lineOpen_) return;
  std::fputc('\n', progress_);
  std::fflush(progress_);
  lineOpen_ = false;
}
