#pragma once
// Runs the program's modal dialogs. The window builds each dialog completely (caption,
// icon, buttons, filters) and hands it here to be answered: by the user on the desktop,
// by a script in the tests.

#include <QStringList>

class QFileDialog;
class QMessageBox;

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // The button that closed the box (a QMessageBox::StandardButton).
  virtual int Answer(QMessageBox& box) = 0;
  // The chosen files or folder; empty when the dialog was cancelled.
  virtual QStringList Answer(QFileDialog& dialog) = 0;
};

// The files an accepted dialog gives: its selection, and with ExistingFiles also every
// name typed into its name field that is a file, whether its filter shows it or not.
QStringList ChosenFiles(const QFileDialog& dialog);

// The user answers.
class DesktopDialogs : public DialogRunner {
 public:
  int Answer(QMessageBox& box) override;
  QStringList Answer(QFileDialog& dialog) override;
};
