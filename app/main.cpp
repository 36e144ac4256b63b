// Flarovex, the desktop video converter.

#include <QApplication>

#include "DialogRunner.h"
#include "FloatingPoint.h"
#include "StartUp.h"

int main(int argc, char** argv) {
  FloatingPointExceptionsMasked maskedFloatingPoint;
  QApplication application(argc, argv);
  DesktopDialogs dialogs;
  const std::unique_ptr<TForm1> window = OpenMainWindow(dialogs);
  if (!window) return 1;
  return QApplication::exec();
}
