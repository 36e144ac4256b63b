/*
 * Builds the fixed-size, always-on-top options dialog, whose controls edit the main window's
 * ConversionSettings directly. The constructor loads the kept settings, builds the controls at
 * fixed positions, sets their values, and only then connects their signals, so filling them in
 * writes nothing back. The drop-down count and the two editable combos call settingsChanged_ after
 * each change; the check boxes and the files-at-once combo only write their field. The Done button
 * hides the dialog, and ShowCentred shows the same instance again.
 */
#include "app/dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "app/state/SettingsStore.h"
#include "app/window/FormFont.h"
#include "app/window/HintDuration.h"
#include "tasks/FilesAtOnce.h"

namespace {

// The dialog's client size in pixels; the geometries below are fixed to it.
constexpr int kClientWidth = 390;
// Taller than the first dialog by the three options added to its first group.
constexpr int kClientHeight = 459;
// The height of the three added options; the groups and the button below them move down by it.
constexpr int kAddedHeight = 108;
constexpr const char* kAutomatic = "Automatic";

// Makes an editable combo holding the model's items, in their order.
QComboBox* EditableCombo(QWidget* parent, const char* name, const ComboBox& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  // Typed text never becomes an item; it only matches one or none.
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& item : items.Items()) combo->addItem(QString::fromStdString(item));
  // Starts at row 0; the constructor then sets the model's selected row.
  combo->setCurrentIndex(0);
  return combo;
}

QLabel* Label(QWidget* parent, const char* text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

TForm4::TForm4(QWidget& mainWindow, ConversionSettings& settings,
               std::function<void()> settingsChanged)
    : QDialog(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      settings_(settings),
      settingsChanged_(std::move(settingsChanged)) {
  setObjectName("TForm4");
  setWindowTitle("Additional Options");
  setFont(FormFont());
  setFixedSize(kClientWidth, kClientHeight);
  AdjustFormFont(*this);

  // LoadSettings receives this count to fill; if it leaves it, the spin box starts at the minimum.
  int dropDownItems = kMinDropDownItems;
  // Loads before BuildControls, because the editable combos take their items from settings_.model.
  LoadSettings(settings_, dropDownItems);
  BuildControls();
  // Values are set before any connect, so these calls neither write settings_ nor call
  // settingsChanged_.
  SpinEdit1->setValue(dropDownItems);
  CheckBoxOverWrite->setChecked(settings_.OverwriteExisting);
  CheckBoxKeepDates->setChecked(settings_.KeepDatesAndTags);
  CheckBoxKeepStoppedPart->setChecked(settings_.KeepStoppedPart);
  // The files-at-once value is the row itself: 0 is Automatic, n is n files.
  ComboFilesAtOnce->setCurrentIndex(settings_.FilesAtOnce);
  // The dialog shows what the main window holds, including no selection.
  ComboLetterBox->setCurrentIndex(settings_.model.ComboLetterBox.SelectedRow());
  ComboAspectRatio->setCurrentIndex(settings_.model.ComboAspectRatio.SelectedRow());

  connect(CheckBoxOverWrite, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.OverwriteExisting = checked; });
  connect(CheckBoxKeepDates, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.KeepDatesAndTags = checked; });
  connect(CheckBoxKeepStoppedPart, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.KeepStoppedPart = checked; });
  // Row 0 is "Automatic", row n is n files.
  connect(ComboFilesAtOnce, &QComboBox::currentIndexChanged, this,
          [this](int row) { settings_.FilesAtOnce = std::max(row, 0); });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int rows) {
    // The model changes first, so settingsChanged_ sees the new count.
    settings_.model.ComboOutputFormat.SetDropDownCount(rows);
    settingsChanged_();
  });
  // This runs on each keystroke; while the typed text matches no item exactly, the row selected is
  // -1.
  connect(ComboLetterBox, &QComboBox::editTextChanged, this, [this](const QString& text) {
    settings_.model.ComboLetterBox.SelectRow(RowOf(*ComboLetterBox, text));
    settingsChanged_();
  });
  connect(ComboAspectRatio, &QComboBox::editTextChanged, this, [this](const QString& text) {
    settings_.model.ComboAspectRatio.SelectRow(RowOf(*ComboAspectRatio, text));
    settingsChanged_();
  });
}

void TForm4::BuildControls() {
  auto* options = new QGroupBox(" Additional Options ", this);
  // The group is 118 + 108 = 226 pixels tall, room for the five options.
  options->setGeometry(10, 8, 370, 118 + kAddedHeight);
  CheckBoxOverWrite = new QCheckBox("Overwrite Existing File With The Same Name", options);
  CheckBoxOverWrite->setObjectName("CheckBoxOverWrite");
  CheckBoxOverWrite->setGeometry(16, 30, 340, 20);
  Label(options, "Drop Down Items in Output Format List", QRect(16, 72, 230, 20));
  SpinEdit1 = new QSpinBox(options);
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(kMinDropDownItems, kMaxDropDownItems);
  SpinEdit1->setGeometry(256, 70, 60, 22);
  Label(options, "Files converted at once", QRect(16, 108, 230, 20));
  ComboFilesAtOnce = new QComboBox(options);
  ComboFilesAtOnce->setObjectName("ComboFilesAtOnce");
  ComboFilesAtOnce->addItem(kAutomatic);
  for (int files = 1; files <= kMaxFilesAtOnce; ++files)
    ComboFilesAtOnce->addItem(QString::number(files));
  ComboFilesAtOnce->setGeometry(256, 106, 94, 22);
  ComboFilesAtOnce->setToolTip(
      "Automatic: one at a time for formats whose encoder uses every core, as many as the "
      "computer has cores for the others");
  CheckBoxKeepDates = new QCheckBox("Keep dates and tags", options);
  CheckBoxKeepDates->setObjectName("CheckBoxKeepDates");
  CheckBoxKeepDates->setGeometry(16, 146, 340, 20);
  CheckBoxKeepDates->setToolTip(
      "Outputs keep their source's title, artist, album, comment, date and place of "
      "recording, and its file date");
  CheckBoxKeepStoppedPart = new QCheckBox("Keep the part converted when stopping", options);
  CheckBoxKeepStoppedPart->setObjectName("CheckBoxKeepStoppedPart");
  CheckBoxKeepStoppedPart->setGeometry(16, 182, 340, 20);
  CheckBoxKeepStoppedPart->setToolTip(
      "A stopped conversion keeps what it converted as \"NAME (stopped at 0:53).EXT\"; "
      "without this nothing of it is kept. Converting the file again replaces that part.");

  auto* video = new QGroupBox(" General Video Settings ", this);
  // The video group starts at 138 + 108 = 246, below the enlarged first group.
  video->setGeometry(10, 138 + kAddedHeight, 370, 150);
  Label(video, "Video Zoom : ", QRect(16, 40, 120, 20));
  ComboLetterBox = EditableCombo(video, "ComboLetterBox", settings_.model.ComboLetterBox);
  ComboLetterBox->setGeometry(140, 38, 210, 22);
  Label(video, "Video Aspect Ratio : ", QRect(16, 92, 120, 20));
  ComboAspectRatio = EditableCombo(video, "ComboAspectRatio", settings_.model.ComboAspectRatio);
  ComboAspectRatio->setGeometry(140, 90, 210, 22);

  auto* done = new QPushButton("Done", this);
  done->setObjectName("Button1");
  // The button sits at 304 + 108 = 412, inside the 459-pixel client height.
  done->setGeometry(150, 304 + kAddedHeight, 90, 28);
  // Hiding keeps the dialog, and its connections to the settings, for the next ShowCentred.
  connect(done, &QPushButton::clicked, this, &QDialog::hide);
  KeepHintsUp(*this);
}

int TForm4::DropDownItems() const { return SpinEdit1->value(); }

int TForm4::RowOf(const QComboBox& box, const QString& text) {
  // Only an exact, case-sensitive match selects a row; a prefix or a different case gives -1.
  return box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TForm4::ShowCentred() {
  // Shown first: the frame's size is known only then.
  show();
  const QRect frame = frameGeometry();
  // The dialog's frame is centred on the main window's frame: half its width and height back from
  // that centre.
  move(mainWindow_.frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
  raise();
  // Raised and activated, so the dialog comes to the front when it was already shown behind other
  // windows.
  activateWindow();
}
