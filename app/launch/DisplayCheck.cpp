/*
 * Decides, before the application object exists, whether the chosen platform plugin can reach a
 * display server, and finds that choice from the command line or the environment. NoDisplayMessage
 * walks the table of platforms in order: a chosen plugin that matches an entry is judged by that
 * entry's variable alone. An empty choice passes when either variable is set. Any other named
 * plugin passes untested.
 */
#include "app/launch/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace {

// The variable that names each display platform's server.
struct DisplayPlatform {
  std::string_view plugin;
  const char* variable;
};
constexpr DisplayPlatform kDisplayPlatforms[] = {{"xcb", "DISPLAY"},
                                                 {"wayland", "WAYLAND_DISPLAY"}};

constexpr const char* kNoDisplay =
    "flarovex: the window needs a desktop session, and none was found (DISPLAY and "
    "WAYLAND_DISPLAY are not set).\n"
    "Start it from the desktop, or convert without a window:\n"
    "  flarovex-cli --format NAME --out FOLDER FILE...\n"
    "(flarovex-cli --help lists the formats and settings.)\n";

}  // namespace

std::optional<std::string> NoDisplayMessage(
    const std::string& platform, const std::function<std::string(const char*)>& environment) {
  bool anyServer = false;
  for (const DisplayPlatform& display : kDisplayPlatforms) {
    const bool server = !environment(display.variable).empty();
    // A plugin's options follow its name after a colon.
    if (platform.starts_with(display.plugin))
      return server ? std::nullopt : std::optional<std::string>(kNoDisplay);
    anyServer = anyServer || server;
  }
  // Reached only when no table entry matched: a named plugin outside the table passes, and an
  // empty choice fails only when neither variable was set.
  if (!platform.empty() || anyServer) return std::nullopt;
  return kNoDisplay;
}

std::string ChosenPlatform(int argc, char** argv) {
  // Stopping at i + 1 < argc keeps argv[i + 1] in range, so a trailing -platform with no value is
  // ignored; the first -platform found wins.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "-platform") return argv[i + 1];
  }
  const char* variable = std::getenv("QT_QPA_PLATFORM");
  return variable != nullptr ? variable : "";
}
