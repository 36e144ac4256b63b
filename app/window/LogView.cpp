/*
 * A read-only, non-wrapping, fixed-font text dialog. Its Close button only hides it, so the text
 * and the reading place survive between showings.
 */
#include "app/window/LogView.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/window/FormFont.h"

namespace {

constexpr QSize kInitialSize{640, 400};

}  // namespace

LogView::LogView(QWidget* parent) : QDialog(parent) {
  setObjectName("LogView");
  setFont(FormFont());
  setModal(false);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("LogText");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* close = new QPushButton("Close", this);
  close->setObjectName("LogClose");
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(kInitialSize);
}

void LogView::ShowText(const QString& title, const std::string& text) {
  setWindowTitle(title);
  // The title is set before this check, because it may change even when the text does not.
  if (text == shown_) return;
  QScrollBar* bar = text_->verticalScrollBar();
  // Both the old position and whether it was at the bottom must be read before the text changes.
  const bool atEnd = bar->value() == bar->maximum();
  const int place = bar->value();
  // Appending is used only when the old text is a strict prefix of the new one. Any other change,
  // such as switching to another entry's log, replaces the whole text.
  if (text.size() > shown_.size() && text.compare(0, shown_.size(), shown_) == 0) {
    // A growing log: only its new lines are added.
    QTextCursor end(text_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(text.substr(shown_.size())));
  } else {
    text_->setPlainText(QString::fromStdString(text));
  }
  shown_ = text;
  // Putting back the old value keeps a reader who scrolled up in place. The maximum is read after
  // the new text is in, so the end is the new end.
  bar->setValue(atEnd ? bar->maximum() : place);
}

QString LogView::Text() const { return text_->toPlainText(); }
