#include "app/StartUp.h"

#include <QApplication>
#include <QMessageBox>
#include <clocale>

#include "app/dialogs/DialogRunner.h"
#include "app/window/FormFont.h"
#include "app/window/ToolGlyphs.h"

std::unique_ptr<TForm1> OpenMainWindow(DialogRunner& dialogs) {
  // The preview's player reads and writes numbers with a point; the application object
  // set the user's conventions, and the window's own number texts use explicit ones.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Flarovex");
  QApplication::setApplicationDisplayName("Flarovex");
  QApplication::setWindowIcon(ToolGlyph(Glyph::Program));
  RegisterTahoma();
  auto window = std::make_unique<TForm1>(dialogs);
  if (!window->LibrariesLoaded()) {
    QMessageBox box(QMessageBox::Information, "Information",
                    "Some files are missing. Please re-install this software", QMessageBox::Ok);
    dialogs.Answer(box);
    return nullptr;
  }
  window->resize(window->minimumSizeHint());
  window->RestoreGeometry();
  window->show();
  return window;
}
