/*
 * Runs each dialog modally; a file dialog not accepted answers with an empty list.
 */
#include <QFileDialog>
#include <QMessageBox>

#include "app/DialogRunner.h"

int DesktopDialogs::Answer(QMessageBox& box) { return box.exec(); }

QStringList DesktopDialogs::Answer(QFileDialog& dialog) {
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
