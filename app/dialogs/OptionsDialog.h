#pragma once
// The options dialog: the overwrite option, the format list's drop-down rows, the files
// converted at once, whether outputs keep their source's dates and tags, whether a
// stopped conversion keeps the part converted, the letterbox and the aspect ratio. Created once
// after the main window, which it keeps in step: its choices go straight into the main window's
// settings.

#include <QDialog>
#include <functional>

#include "profiles/settings/ConversionSettings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  // Loads the kept settings into `settings` and shows them. `settingsChanged` runs after
  // the dialog changed `settings`. `mainWindow` and `settings` must outlive the dialog.
  TForm4(QWidget& mainWindow, ConversionSettings& settings, std::function<void()> settingsChanged);

  // The format list's drop-down rows the user set.
  int DropDownItems() const;
  // Shows the dialog, without blocking, centred on the main window.
  void ShowCentred();

 private:
  void BuildControls();
  // The row of `box` whose text is `text`; -1 for text typed that matches none.
  static int RowOf(const QComboBox& box, const QString& text);

  QWidget& mainWindow_;
  ConversionSettings& settings_;
  std::function<void()> settingsChanged_;

  QCheckBox* CheckBoxOverWrite = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QComboBox* ComboFilesAtOnce = nullptr;
  QCheckBox* CheckBoxKeepDates = nullptr;
  QCheckBox* CheckBoxKeepStoppedPart = nullptr;
  QComboBox* ComboLetterBox = nullptr;
  QComboBox* ComboAspectRatio = nullptr;
};
