// Flarovex, the desktop video converter.

#include <QApplication>

#include "app/StartUp.h"
#include "app/dialogs/DialogRunner.h"
#include "media/FloatingPoint.h"
#include "media/SmallPages.h"

int main(int argc, char** argv) {
  FloatingPointExceptionsMasked maskedFloatingPoint;
  KeepToSmallPages();
  QApplication application(argc, argv);
  DesktopDialogs dialogs;
  const std::unique_ptr<TForm1> window = OpenMainWindow(dialogs);
  if (!window) return 1;
  return QApplication::exec();
}
