#include "StartUp.h"

#include <QApplication>
#include <QMessageBox>

#include "DialogRunner.h"
#include "FormFont.h"
#include "ToolGlyphs.h"

std::unique_ptr<TForm1> OpenMainWindow(DialogRunner& dialogs) {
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
  window->show();
  return window;
}
