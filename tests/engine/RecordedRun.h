#pragma once
// A whole run of a task with what it showed of itself recorded: its detail lines, the
// times of the pictures its custom hook saw, its last progress and the output's facts.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/EngineTestSupport.h"
#include "tests/fixtures/MediaFacts.h"

using RunOptions = std::vector<std::pair<std::string, std::string>>;

struct RunRecord {
  std::string failure;  // "" when the run finished
  std::vector<std::string> lines;
  std::vector<int64_t> hookPts;  // per picture the custom hook saw
  int lastProgressFrame = -1;
  int64_t outputBytes = 0;
  MediaFacts facts;

  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

class RecordedRunTest : public EngineTest {
 protected:
  // Runs `task`, reset and given its settings by the caller, from `input` into `output`
  // of the test's folder, at verbosity 3.
  RunRecord Record(TFFmpeg& task, const std::string& input, const RunOptions& options,
                   const std::string& output) {
    RunRecord record;
    task.SetLogLevel(3);
    lavu.av_log_set_level(AV_LOG_QUIET);  // the run's own detail lines are enough
    task.onLog = [&](TCustomFFmpeg&, int, const std::string& text) {
      record.lines.push_back(text);
    };
    task.onProgress = [&](TCustomFFmpeg&, int frame, int, int, float, float, int64_t, int) {
      record.lastProgressFrame = frame;
    };
    task.onCustomHook = [&](TCustomFFmpeg&, THookBitmap&, int, int64_t pts, bool& update, bool&) {
      record.hookPts.push_back(pts);
      update = false;
    };
    const std::string path = Out(output);
    record.failure = RunTask(task, input, options, path);
    if (record.failure.empty()) {
      record.outputBytes = static_cast<int64_t>(std::filesystem::file_size(path));
      record.facts = ReadMediaFacts(path);
    }
    return record;
  }
};
