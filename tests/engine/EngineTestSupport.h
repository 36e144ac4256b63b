#pragma once
// An engine object ready for options: libraries loaded, default contexts allocated,
// every log line it raises recorded, and a folder of its own for the test's files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/FFmpegParts.h"
#include "media/MediaLibraries.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
    lavu.av_log_set_level(AV_LOG_QUIET);  // keep the test output readable
    engine.ResetEngine();
    engine.onLog = [this](TCustomFFmpeg&, int level, const std::string& text) {
      logs.push_back(std::to_string(level) + " " + text);
    };
    folder_ = std::filesystem::temp_directory_path() /
              ("flarovex-engine-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Out(const std::string& name) const { return (folder_ / name).string(); }

  EngineOptions& options() { return engine.Options(); }

  // The message of the exception that `action` throws, or "" when it throws none.
  template <class Action>
  static std::string ErrorOf(Action&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  std::string OptionError(const std::string& name, const std::string& value) {
    return ErrorOf([&] { engine.HandleOption(name, value); });
  }

  // Opens `input`, applies `options` (a rejected one throws), opens `output` and runs
  // `task` on this thread: "" when the run finished, else what failed, after "input: ",
  // "output: " or "run: ".
  static std::string RunTask(TFFmpeg& task, const std::string& input,
                             const std::vector<std::pair<std::string, std::string>>& options,
                             const std::string& output) {
    if (!task.OpenInput(input)) return "input: " + task.LastError();
    for (const auto& [name, value] : options) task.HandleOption(name, value);
    if (!task.OpenOutput(output)) return "output: " + task.LastError();
    task.Start(false);
    if (task.ExceptionRaised()) return "run: " + task.ExceptionMessage();
    return task.Finished() ? "" : "not finished";
  }

  bool Logged(const std::string& line) const {
    for (const std::string& l : logs) {
      if (l == line) return true;
    }
    return false;
  }

  TFFmpeg engine;
  std::vector<std::string> logs;
  std::filesystem::path folder_;
};
