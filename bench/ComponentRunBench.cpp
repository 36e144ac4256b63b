// flarovex-bench-component: converts files through the engine component, so that
// bench/run.sh can time tasks that run at once against the same tasks run in turn.
//   flarovex-bench-component AT_ONCE INPUT OUTPUT OPTIONS [INPUT OUTPUT OPTIONS]...
// AT_ONCE is the component's worker thread count; OPTIONS are the engine's options as
// blank-separated name=value words, given as the task's further options. Prints one
// line per task and the run's wall time; exits 0 when every task finished, 1 when one
// failed or could not be set up, 2 for a wrong command line.

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "component/EngineComponent.h"
#include "media/SmallPages.h"

namespace {

// Progress reports come from the tasks' threads; a long interval keeps them out of
// the figures.
constexpr int kProgressIntervalMs = 3'600'000;

// Words "name=value" as the record's lines, one pair a line.
std::string ExtOptionLines(const std::string& words) {
  std::istringstream in(words);
  std::string word, lines;
  while (in >> word) lines += (lines.empty() ? "" : "\n") + word;
  return lines;
}

int Usage() {
  std::fprintf(stderr,
               "usage: flarovex-bench-component AT_ONCE INPUT OUTPUT OPTIONS"
               " [INPUT OUTPUT OPTIONS]...\n"
               "  OPTIONS: engine options as name=value words, e.g. \"vcodec=libx264 b=1200k\"\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kTaskArgs = 3;
  if (argc < 2 + kTaskArgs || (argc - 2) % kTaskArgs != 0) return Usage();
  const std::string atOnceText = argv[1];
  int atOnce = 0;
  const auto [end, error] =
      std::from_chars(atOnceText.data(), atOnceText.data() + atOnceText.size(), atOnce);
  if (error != std::errc() || end != atOnceText.data() + atOnceText.size() || atOnce < 1)
    return Usage();

  KeepToSmallPages();
  // The component's start timers and the end of the run need an event loop here.
  QCoreApplication app(argc, argv);
  VUDozuvEVA component;
  if (!component.LoadLibraries("", true)) {
    std::fprintf(stderr, "flarovex-bench-component: %s\n", component.LastError().c_str());
    return 1;
  }
  component.SetLogLevel(llError);
  component.SetProgressInterval(kProgressIntervalMs);

  std::atomic<bool> failed{false};
  component.SetOnLog([](int index, TLogLevel level, const std::string& text) {
    if (level <= llError) std::fprintf(stderr, "task %d: %s\n", index, text.c_str());
  });
  component.SetOnTerminate(
      [&](int index, bool finished, bool exception, const std::string& message) {
        if (index < 0) {
          QMetaObject::invokeMethod(
              &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
          return;
        }
        const bool done = finished && !exception;
        if (!done) failed = true;
        std::printf("task %d: %s%s%s\n", index, done ? "done" : "failed",
                    message.empty() ? "" : ": ", message.c_str());
      });

  for (int at = 2; at < argc; at += kTaskArgs) {
    const int index = component.AddInputFile(argv[at]);
    TOutputOptions options;
    options.ExtOptions = ExtOptionLines(argv[at + 2]);
    if (index < 0 || !component.AssignOutputFile(index, argv[at + 1], &options)) {
      std::fprintf(stderr, "flarovex-bench-component: %s\n", component.LastError().c_str());
      return 1;
    }
  }

  const auto started = std::chrono::steady_clock::now();
  component.StartConversion(atOnce);
  QCoreApplication::exec();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
  std::printf("%d tasks, %d at once: %.2f s\n", component.TaskCount(), atOnce, wall.count());
  return failed ? 1 : 0;
}
