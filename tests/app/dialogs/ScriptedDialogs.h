#pragma once
// Answers the window's dialogs from a script and records how each was built.

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <deque>
#include <functional>
#include <vector>

#include "app/dialogs/DialogRunner.h"

struct ShownMessage {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QString detail;  // the line under the text
  QStringList buttonTexts;
};

struct ShownFileDialog {
  QString title;
  QString objectName;
  QFileDialog::FileMode mode;
  QStringList nameFilters;
  bool dirsOnly;
};

class ScriptedDialogs : public DialogRunner {
 public:
  int Answer(QMessageBox& box) override {
    QStringList buttonTexts;
    for (QAbstractButton* button : box.buttons()) buttonTexts.append(button->text());
    messages.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                        box.informativeText(), buttonTexts});
    if (whileAsking) whileAsking();
    if (box.standardButtons() & QMessageBox::Yes) {
      const bool yes = !confirmAnswers.empty() && confirmAnswers.front();
      if (!confirmAnswers.empty()) confirmAnswers.pop_front();
      return yes ? QMessageBox::Yes : QMessageBox::No;
    }
    return QMessageBox::Ok;
  }

  QStringList Answer(QFileDialog& dialog) override {
    fileDialogs.push_back({dialog.windowTitle(), dialog.objectName(), dialog.fileMode(),
                           dialog.nameFilters(), dialog.testOption(QFileDialog::ShowDirsOnly)});
    if (whileChoosing) whileChoosing();
    if (fileAnswers.empty()) return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }

  // The texts of the messages shown so far.
  QStringList Texts() const {
    QStringList texts;
    for (const ShownMessage& message : messages) texts.append(message.text);
    return texts;
  }

  std::vector<ShownMessage> messages;
  std::vector<ShownFileDialog> fileDialogs;
  // Answers to questions, in order; No once they run out.
  std::deque<bool> confirmAnswers;
  // What the file dialogs return, in order; cancelled once they run out.
  std::deque<QStringList> fileAnswers;
  // Run while a message box or a file dialog is open, before it is answered.
  std::function<void()> whileAsking;
  std::function<void()> whileChoosing;
};
