/*
 * RunCli parses the tool's own options and then the ordered engine steps, loads the media
 * libraries and routes their log to the console. It then sets up an engine whose log and progress
 * callbacks write to the console, and an interrupt watcher whose first signal asks the engine to
 * stop. ApplySteps gives each option, input and output to the engine in command-line order, and
 * RunCli then runs the conversion on this thread. The outcome becomes an exit status and a summary
 * line built by ResultSummary from the last progress report and the wall time. Locals are
 * destroyed in reverse order, so the watcher, whose callback uses the engine, goes first.
 */
#include "tools/CliRun.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "engine/Engine.h"
#include "media/MediaLibraries.h"
#include "tools/CliArguments.h"
#include "tools/InterruptWatcher.h"
#include "tools/LibraryLogRoute.h"
#include "tools/ProgressLine.h"

namespace {

constexpr const char* kPrefix = "flarovex-cli: ";

std::string ResultSummary(const char* outcome, const std::optional<ProgressValues>& last,
                          std::chrono::duration<double> wall) {
  // snprintf cuts a summary longer than the buffer instead of overflowing it.
  char text[160];
  if (!last) {
    std::snprintf(text, sizeof text, "%s in %.2f s (no progress reported)", outcome, wall.count());
  } else if (last->frameNumber >= 0) {
    std::snprintf(text, sizeof text, "%s: %.0f kB, %.2f s of media, %d frames in %.2f s", outcome,
                  last->currentSizeBytes / 1024.0, last->currentDurationMs / 1000.0,
                  last->frameNumber, wall.count());
  } else {
    std::snprintf(text, sizeof text, "%s: %.0f kB, %.2f s of media in %.2f s", outcome,
                  last->currentSizeBytes / 1024.0, last->currentDurationMs / 1000.0, wall.count());
  }
  return text;
}

// Applies the steps up to the start; kExitDone when the engine is ready to run.
CliExit ApplySteps(const std::vector<CliStep>& steps, TCustomFFmpeg& engine, ConsoleOutput& console,
                   const InterruptWatcher& watcher) {
  for (const CliStep& step : steps) {
    // Checked before each step, so a signal during a slow open stops the run before the next step.
    if (watcher.Interrupted()) return kExitStopped;
    switch (step.kind) {
      case CliStep::Kind::Option: {
        // For example, name "crf" and value "30" give "-crf 30"; an empty value gives "-crf".
        const std::string shown =
            step.value.empty() ? "-" + step.name : "-" + step.name + " " + step.value;
        try {
          // The engine ignores what no table takes; a misspelt name should not pass unseen.
          if (!engine.HandleOption(step.name, step.value))
            console.Message(std::string(kPrefix) + "warning: " + shown +
                            " ignored: no option takes it");
        } catch (const std::exception& error) {
          // A thrown exception means the engine rejected the value, which is a usage error with
          // exit status 2, not a failure.
          console.Message(kPrefix + shown + ": " + error.what());
          return kExitUsage;
        }
        break;
      }
      case CliStep::Kind::Input:
      case CliStep::Kind::Output: {
        const bool input = step.kind == CliStep::Kind::Input;
        if (!(input ? engine.OpenInput(step.value) : engine.OpenOutput(step.value))) {
          console.Message(kPrefix + engine.LastError());
          return kExitFailed;
        }
        break;
      }
    }
  }
  // Checked once more so that a signal during the last step ends the run here instead of being
  // cleared by the start.
  return watcher.Interrupted() ? kExitStopped : kExitDone;
}

}  // namespace

CliExit RunCli(std::vector<std::string> args, ConsoleOutput& console) {
  CliToolOptions tool;
  std::vector<CliStep> steps;
  try {
    tool = ParseToolOptions(args);
    if (tool.help) {
      console.Summary(CliUsage());
      return kExitDone;
    }
    // An empty command line takes the same path as a malformed one: the usage text and exit status
    // 2.
    if (args.empty()) throw CliUsageError("nothing to do");
    steps = ParseCliArguments(args);
  } catch (const CliUsageError& error) {
    console.Message(kPrefix + std::string(error.what()) + "\n" + CliUsage());
    return kExitUsage;
  }

  // The log route below needs the libraries loaded, so this must come first.
  if (!LoadMediaLibraries("", true)) {
    console.Message(kPrefix + MediaLibrariesError());
    return kExitFailed;
  }
  // Lives until RunCli returns, so every library log line of the run goes through console.Message.
  LibraryLogRoute libraryLog(console);

  TFFmpeg engine;
  engine.ResetEngine();
  // A value of 0 or less keeps the engine's interval; 500 ms becomes 500000 µs, and the 64-bit
  // product cannot overflow.
  if (tool.progressIntervalMs > 0)
    engine.progressIntervalUs = int64_t{tool.progressIntervalMs} * 1000;
  // Stays empty when the engine never reports progress; the summary then says so.
  std::optional<ProgressValues> last;
  engine.onLog = [&](TCustomFFmpeg&, int, const std::string& text) { console.Message(text); };
  engine.onProgress = [&](TCustomFFmpeg&, int frame, int fps, int durationMs, float quality,
                          float bitRateKbps, int64_t sizeBytes, int totalMs) {
    last = ProgressValues{frame, fps, durationMs, quality, bitRateKbps, sizeBytes, totalMs};
    console.Progress(FormatProgressLine(*last));
  };
  // Declared after the engine, so it is gone before the engine is.
  InterruptWatcher watcher([&] {
    console.Message(std::string(kPrefix) + "stopping; Ctrl-C again quits at once");
    // This runs on the watcher's thread. A second signal is handled by the watcher's signal
    // handler and ends the process.
    engine.StopRequest();
  });

  if (const CliExit setUp = ApplySteps(steps, engine, console, watcher); setUp != kExitDone)
    return setUp;

  // A stop asked after the steps and before the start is lost (the start clears it);
  // a second Ctrl-C still ends the process.
  const auto started = std::chrono::steady_clock::now();
  // The elapsed time is measured around this call only, so it excludes setup.
  engine.Start(false);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;

  // The exception check wins: a run that finished but raised one counts as failed.
  if (engine.Finished() && !engine.ExceptionRaised()) {
    console.Summary(ResultSummary("Done", last, wall));
    return kExitDone;
  }
  if (engine.ExceptionRaised()) {
    console.Summary("Fail: " + engine.ExceptionMessage());
    return kExitFailed;
  }
  console.Summary(ResultSummary("Abort", last, wall));
  // An abort counts as stopped only when the watcher saw a signal; otherwise it counts as failed.
  return watcher.Interrupted() ? kExitStopped : kExitFailed;
}
