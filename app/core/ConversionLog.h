#pragma once
// The conversion log: what a run did and what the engine said meanwhile, a line each, and
// each entry's own lines in the entry's log. The engine's lines arrive on any thread and
// wait, up to a bound, until the view's thread takes them; all else happens on the view's
// thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/core/RunProgress.h"
#include "filelist/FileList.h"

class ConversionLog {
 public:
  const std::string& Text() const { return text_; }
  // A new run: the log starts empty.
  void Clear() { text_.clear(); }

  // "clip.avi -> out/clip.flv".
  void EntryBegun(const std::string& source, const std::string& output);
  // The entry's outcome, in its log and the run's: "Done", or "Fail" with the engine's
  // text.
  void EntryEnded(FileList& list, int entry, EntryOutcome outcome, const std::string& message);
  // In the entry's log only: its output did not get its source's date, for `problem`.
  void DateNotKept(FileList& list, int entry, const std::string& problem);
  // "All Conversions Completed" with what the entries came to.
  void Completed(const RunCounts& counts);

  // Any thread: a line the engine logged in run `run` for the task `serial` (0 from a
  // thread that runs no task). True for the first line waiting: the caller then has
  // TakeWaiting run on the view's thread, which takes every line that arrives until it
  // runs.
  bool Arrive(uint64_t run, uint64_t serial, const std::string& text);
  // Which entry a line of the task `serial` in run `run` belongs to: -1 for the run's
  // log alone; none when the line is to be dropped.
  using EntryOfTask = std::function<std::optional<int>(uint64_t run, uint64_t serial)>;
  // The lines waiting, without their line ends, indented into the run's log and into their
  // entries' logs; empty lines go. Without `entryOf` every line waiting is dropped. True
  // when any line was kept.
  bool TakeWaiting(FileList& list, const EntryOfTask& entryOf);

 private:
  void Add(const std::string& line);

  std::string text_;

  struct Waiting {
    uint64_t run;
    uint64_t serial;
    std::string text;
  };
  std::mutex mutex_;  // protects waiting_
  std::vector<Waiting> waiting_;
};
