// flarovex-cli: one conversion by the engine, configured in its own option vocabulary.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CliRun.h"
#include "ConsoleOutput.h"

int main(int argc, char** argv) {
  ConsoleOutput console(stdout, stderr, isatty(STDOUT_FILENO) == 1);
  try {
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), console);
  } catch (const std::exception& error) {
    console.Message(std::string("flarovex-cli: ") + error.what());
    return kExitFailed;
  }
}
