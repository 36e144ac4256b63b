#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "app/dialogs/DialogRunner.h"

namespace {

// The names typed into the dialog's name field: several in double quotes, or one.
QStringList TypedNames(const QString& text) {
  if (!text.contains(u'"')) return text.isEmpty() ? QStringList() : QStringList{text};
  const QStringList parts = text.split(u'"');
  QStringList names;
  // Every second part lies between quotes.
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    if (!parts[i].isEmpty()) names.append(parts[i]);
  }
  return names;
}

}  // namespace

QStringList ChosenFiles(const QFileDialog& dialog) {
  QStringList chosen = dialog.selectedFiles();
  if (dialog.fileMode() != QFileDialog::ExistingFiles) return chosen;
  // Qt's own dialog selects the typed names that the filter shows and returns only
  // those; the names the user typed count, shown or not.
  const auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (field == nullptr) return chosen;
  QStringList typed;
  for (const QString& name : TypedNames(field->text())) {
    const QString path = QDir(dialog.directory()).absoluteFilePath(name);
    if (QFileInfo(path).isFile() && !typed.contains(path)) typed.append(path);
  }
  if (typed.isEmpty()) return chosen;
  for (const QString& path : chosen) {
    if (!typed.contains(path)) typed.append(path);
  }
  return typed;
}

int DesktopDialogs::Answer(QMessageBox& box) { return box.exec(); }

QStringList DesktopDialogs::Answer(QFileDialog& dialog) {
  return dialog.exec() == QDialog::Accepted ? ChosenFiles(dialog) : QStringList();
}
