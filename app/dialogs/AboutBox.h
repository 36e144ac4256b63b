#pragma once
// The about box: the program's name and version and the maker's two links.

#include <QDialog>

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent);
};
