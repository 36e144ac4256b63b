#include "app/launch/WindowProgram.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/StartUp.h"
#include "app/dialogs/DialogRunner.h"
#include "app/launch/ApplicationId.h"
#include "app/launch/DisplayCheck.h"
#include "app/launch/IncomingFiles.h"
#include "app/launch/SingleWindow.h"
#include "app/launch/WindowArguments.h"
#include "media/VersionReport.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 1;

}  // namespace

int RunWindowProgram(int argc, char** argv) {
  // Before the application object, which needs a display; Qt's own options are read as
  // unknown here, which matters only once they are gone.
  const WindowArguments early = ParseWindowArguments({argv + 1, argv + argc});
  if (early.help || early.version) {
    std::fputs((early.help ? WindowUsage() : VersionReport("flarovex")).c_str(), stdout);
    return 0;
  }
  const auto environment = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  if (const auto noDisplay = NoDisplayMessage(ChosenPlatform(argc, argv), environment)) {
    std::fputs(noDisplay->c_str(), stderr);
    return kExitNoDisplay;
  }
  QApplication application(argc, argv);
  // The application object has taken its own options off the command line.
  const WindowArguments arguments = ParseWindowArguments({argv + 1, argv + argc});
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "flarovex: %s\n%s", arguments.error.c_str(), WindowUsage().c_str());
    return kExitUsage;
  }
  SingleWindow single;
  if (!arguments.newWindow && single.Claim(arguments.files) == SingleWindow::Start::HandedOver)
    return 0;
  // The desktop matches the windows to the desktop entry by this name.
  QApplication::setDesktopFileName(ApplicationId());
  DesktopDialogs dialogs;
  const std::unique_ptr<TForm1> window = OpenMainWindow(dialogs);
  if (!window) return 1;
  // The installed icon, a larger copy of the drawn one, when the theme has it.
  QApplication::setWindowIcon(QIcon::fromTheme(ApplicationId(), QApplication::windowIcon()));
  IncomingFiles incoming(*window, &single);
  incoming.Add(arguments.files);
  return QApplication::exec();
}
