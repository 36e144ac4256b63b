#pragma once
// The log window: what the last run did and what the engine said meanwhile, or one
// entry's part of it. Not modal; it follows the log while the log grows.

#include <QDialog>
#include <string>

class QPlainTextEdit;

class LogView : public QDialog {
  Q_OBJECT
 public:
  explicit LogView(QWidget* parent);

  // Shows `text` under `title`. A reader at the end stays at the end as the text grows;
  // one who scrolled up keeps their place.
  void ShowText(const QString& title, const std::string& text);
  QString Text() const;

 private:
  QPlainTextEdit* text_;
  std::string shown_;
};
