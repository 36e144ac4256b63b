/*
 * Reads the window program's arguments into WindowArguments through a table that ties each long
 * option to the bool member it sets, and builds the usage text. Anything not taken as an option is
 * kept as a file, in order, and all files are made absolute together at the end.
 */
#include "app/launch/WindowArguments.h"

#include "app/desktop/HelpLinks.h"
#include "base/FilePaths.h"

namespace {

// Each entry holds a pointer to a bool member, so one loop can set any flag by its name.
const struct {
  const char* name;
  bool WindowArguments::*flag;
} kOptions[] = {
    {"--help", &WindowArguments::help},
    {"--version", &WindowArguments::version},
    {"--new-window", &WindowArguments::newWindow},
};

}  // namespace

WindowArguments ParseWindowArguments(const std::vector<std::string>& args) {
  WindowArguments arguments;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // A lone "-", any argument not starting with a dash, and everything after "--" count as files.
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    bool known = false;
    for (const auto& option : kOptions) {
      if (arg != option.name) continue;
      arguments.*option.flag = true;
      known = true;
    }
    // Only the first unknown option is recorded; later ones are skipped, but the loop goes on
    // collecting files. A repeated known option just sets its flag again.
    if (!known && arguments.error.empty()) arguments.error = "unknown option " + arg;
  }
  arguments.files = AbsolutePaths(files);
  return arguments;
}

std::string WindowUsage() {
  return "usage: flarovex [--new-window] [FILE...]\n"
         "       flarovex --help | --version\n"
         "Opens the converter's window with the files in its list (folders with the media\n"
         "files below them). When a window is open already, the files go to it and it comes\n"
         "to the front; --new-window opens another window.\n"
         "The help page: " +
         HelpFileUrl().toLocalFile().toStdString() + "\n";
}
