// flarovex-cli: one conversion by the engine, configured in its own option vocabulary, or
// a batch of files converted with the program's settings for a format.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "media/SmallPages.h"
#include "media/VersionReport.h"
#include "tools/BatchArguments.h"
#include "tools/BatchRun.h"
#include "tools/CliArguments.h"
#include "tools/CliRun.h"
#include "tools/ConsoleOutput.h"

// The SVT-AV1 encoder writes its own information lines to the error output, past the
// libraries' log: only its warnings and errors, unless the user asked for more.
constexpr const char* kSvtLogVariable = "SVT_LOG";
constexpr const char* kSvtWarnings = "2";

int main(int argc, char** argv) {
  setenv(kSvtLogVariable, kSvtWarnings, 0);
  KeepToSmallPages();
  ConsoleOutput console(stdout, stderr, isatty(STDOUT_FILENO) == 1);
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (IsBatchCommandLine(args)) return RunBatch(args, console);
    // Requests that stand alone.
    const struct {
      const char* name;
      std::string (*text)();
    } requests[] = {
        {"--help", [] { return CliUsage() + "\n" + BatchUsage(); }},
        {"--version", [] { return VersionReport("flarovex-cli"); }},
        {"--list-options", OptionListText},
    };
    for (const auto& request : requests) {
      if (args.size() == 1 && args.front() == request.name) {
        std::string text = request.text();
        text.pop_back();  // the line feed Summary adds
        console.Summary(text);
        return kExitDone;
      }
    }
    return RunCli(std::move(args), console);
  } catch (const std::exception& error) {
    console.Message(std::string("flarovex-cli: ") + error.what());
    return kExitFailed;
  }
}
