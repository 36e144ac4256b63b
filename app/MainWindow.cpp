/*
 * The main window builds its controls, shows the settings model through ComboViews and turns list,
 * folder and box commands into calls on the conversion driver, which drives the window back
 * through the DriverView methods. When the media libraries fail to load, construction stops before
 * any control, the driver or the dialogs exist, which closeEvent and IsConverting allow for. The
 * first show applies the output format and quality preset once; after a settings change
 * ShowSettings redraws the boxes and folder text from the model, keeping the boxes locked during a
 * conversion.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSlider>
#include <QTableView>
#include <QTimer>

#include "app/AboutBox.h"
#include "app/ControlEnabling.h"
#include "app/DialogRunner.h"
#include "app/FileListModel.h"
#include "app/FormFont.h"
#include "app/OpenDialogFilter.h"
#include "app/OptionsDialog.h"
#include "app/QueuedCall.h"
#include "app/SettingsStore.h"
#include "app/ToolGlyphs.h"
#include "app/core/ProgramFolder.h"
#include "app/preview/PreviewPanel.h"
#include "profiles/ApplyQualityPreset.h"
#include "profiles/FormatList.h"
#include "profiles/VolumeTable.h"

namespace {

constexpr const char* kFolderHeadline = "Choose the required output folder below :";
// While files are added, the list is drawn this often.
constexpr qint64 kListDrawIntervalMs = 50;

// Paths reach the core in the file system's encoding from QFile::encodeName; PathString turns them
// back with QFile::decodeName.
std::string PathText(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString PathString(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

TForm1::TForm1(DialogRunner& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setObjectName("TForm1");
  setFont(FormFont());
  AdjustFormFont(*this);
  librariesLoaded_ = VUDozuvEVA1.LoadLibraries(ProgramFolder() + "Common", true);
  // Without the libraries nothing below runs: no controls, no driver, no options dialog, so the
  // caller must check LibrariesLoaded.
  if (!librariesLoaded_) return;

  setWindowTitle("Flarovex");
  setWindowIcon(ToolGlyph(Glyph::Program));
  BuildControls();
  TrackBar1->setValue(kInitialVolumePosition);
  // Called directly because setValue emits no change when the slider already sits at that
  // position, and the label and VolumeValue must still match it.
  VolumeMoved(kInitialVolumePosition);
  FillFormatList(settings_.model);
  settings_.model.ComboOutputFormat.SetDropDownCount(kDefaultFormatRows);
  TimerConvertAgain->stop();

  driver_ =
      std::make_unique<ConversionDriver>(VUDozuvEVA1, list_, settings_, *this, ProgramFolder());
  about_ = std::make_unique<AboutBox>(this);
  // The options dialog redraws the window's settings through this callback after it changes them.
  options_ = std::make_unique<TForm4>(*this, settings_, [this] { ShowSettings(); });
  ShowSettings();
}

TForm1::~TForm1() {
  // The controls go first: they point into the settings and the list.
  options_.reset();
  about_.reset();
  delete takeCentralWidget();
  driver_.reset();
}

void TForm1::ShowSettings() {
  combos_->Show(controlsEnabled_);
  EditOutputFolder->setText(PathString(settings_.OutputFolder));
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The format and quality preset are applied on the first show only, and never when the libraries
  // failed.
  if (shownOnce_ || !librariesLoaded_) return;
  shownOnce_ = true;
  OutputFormatChosen();
  ApplyQualityPreset(settings_.model);
  ShowSettings();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!librariesLoaded_) return QMainWindow::closeEvent(event);
  // The driver may veto the close; the event is then ignored and nothing is saved or closed.
  if (!driver_->CanClose()) {
    event->ignore();
    return;
  }
  SaveSettings(settings_, options_->DropDownItems());
  preview_->Controller().Close();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The tooltip is rebuilt on each hover from the bit-rate box's current text, so it follows later
  // quality changes; the event still goes on to the base filter.
  if (event->type() == QEvent::Enter) {
    // The quality boxes' hints name the bit rate the quality stands for.
    const struct {
      ModelBox quality;
      ModelBox bitRate;
    } hints[] = {
        {&SettingsModel::ComboVideoQuality, &SettingsModel::ComboVideoBitrate},
        {&SettingsModel::ComboAudioQuality, &SettingsModel::ComboAudioBitrate},
    };
    for (const auto& hint : hints) {
      if (watched == combos_->View(hint.quality))
        combos_->View(hint.quality)
            ->setToolTip(QString::fromStdString((settings_.model.*hint.bitRate).Text()));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::AddFile() {
  // Events are handled after every file, so the window takes clicks between files. Once
  // files come in, the list is drawn, scrolled to the newest entry, only every so often:
  // drawing it after every file would cost more than probing the file.
  bool throttled = false;
  // Turns updates back on however AddFiles ends, including by an exception, so the list does not
  // stay frozen.
  const auto drawAgain = qScopeGuard([&] {
    if (throttled) ListView1->setUpdatesEnabled(true);
  });
  QElapsedTimer sinceDrawn;
  int last = -1;
  driver_->AddFiles([this] { return ChooseFiles(); },
                    [&](int index) {
                      last = index;
                      if (!throttled) {
                        ListView1->setUpdatesEnabled(false);
                        throttled = true;
                        sinceDrawn.start();
                      }
                      const bool draw = sinceDrawn.elapsed() >= kListDrawIntervalMs;
                      if (draw) {
                        ShowEntry(index);
                        ListView1->setUpdatesEnabled(true);
                      }
                      QCoreApplication::processEvents();
                      if (draw) {
                        ListView1->setUpdatesEnabled(false);
                        sinceDrawn.restart();
                      }
                    });
  // The newest entry is scrolled to at the end, since the last callback may have come before the
  // interval ran out.
  if (last >= 0) ShowEntry(last);
}

std::vector<std::string> TForm1::ChooseFiles() {
  QFileDialog dialog(this);
  dialog.setObjectName("OpenDialog1");
  // Only existing files can be chosen, several at once.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogNameFilters(OpenDialogFilterText()));
  // The descriptions name their patterns already.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  std::vector<std::string> paths;
  for (const QString& path : dialogs_.Answer(dialog)) paths.push_back(PathText(path));
  return paths;
}

void TForm1::RemoveFile() {
  const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
  // Only the first selected row is removed, and nothing when none is selected.
  if (!selected.isEmpty()) driver_->RemoveEntry(selected.front().row());
}

void TForm1::BrowseForFolder() {
  // The folder cannot change during a conversion; ChooseOutputFolder comes here too, so the
  // driver's and the preview's requests are refused the same way.
  if (driver_->State().IsConverting) return;
  QFileDialog dialog(this, kFolderHeadline);
  dialog.setObjectName("FolderChooser");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::LookIn, kFolderHeadline);
  const QStringList chosen = dialogs_.Answer(dialog);
  if (chosen.isEmpty()) return;
  settings_.OutputFolder = PathText(chosen.front());
  EditOutputFolder->setText(chosen.front());
}

void TForm1::BoxChosen(ModelBox box) {
  if (box == &SettingsModel::ComboOutputFormat) {
    OutputFormatChosen();
  } else if (box == &SettingsModel::ComboVideoQuality || box == &SettingsModel::ComboAudioQuality) {
    ApplyQualityPreset(settings_.model);
    ShowSettings();
  }
}

void TForm1::OutputFormatChosen() {
  const int userRows = options_->DropDownItems();
  // The list's output label changes only when the format change was applied.
  if (OutputFormatChanged(settings_.model, userRows) == FormatChange::Applied)
    list_.SetOutputLabel(settings_.model.OutputLabel);
  ShowSettings();
}

void TForm1::VolumeMoved(int position) {
  const VolumeStep& step = VolumeAt(position);
  LabelVolume->setText(QString::fromUtf8(step.label.data(), step.label.size()));
  // The slider position picks a step of the volume table; only its value reaches the conversion
  // settings.
  settings_.VolumeValue = step.value;
}

void TForm1::ShowPopupMenu(const QPoint& position) {
  if (!controlsEnabled_) return;
  PopupListView1->popup(ListView1->viewport()->mapToGlobal(position));
}

void TForm1::Post(std::function<void()> call) { PostQueued(this, std::move(call)); }

void TForm1::SetTimerEnabled(bool enabled) {
  if (enabled)
    TimerConvertAgain->start();
  else
    TimerConvertAgain->stop();
}

void TForm1::SetControlsEnabled(bool enabled) {
  // The flag is kept so that later ShowSettings calls keep the boxes disabled during a conversion.
  controlsEnabled_ = enabled;
  SetLockedControlsEnabled(*this, *menuBar(), enabled);
  combos_->Show(enabled);
}

void TForm1::SetProgressPosition(int percent) { ProgressBar1->setValue(percent); }

void TForm1::SetStatusText(const std::string& text) {
  StatusPanelSize->setText(QString::fromStdString(text));
}

void TForm1::ShowEntry(int index) {
  ListView1->scrollTo(listModel_->index(index, 0), QAbstractItemView::EnsureVisible);
}

void TForm1::Inform(const std::string& text) {
  QMessageBox box(QMessageBox::Information, "Information", QString::fromStdString(text),
                  QMessageBox::Ok, this);
  dialogs_.Answer(box);
}

bool TForm1::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, "Confirmation", QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  return dialogs_.Answer(box) == QMessageBox::Yes;
}

void TForm1::ChooseOutputFolder() { BrowseForFolder(); }

void TForm1::StopPreview() { preview_->Controller().StopForConversion(); }

void TForm1::StopPreviewPlayback() { preview_->Controller().StopForAdding(); }

// False before the driver exists, as after a failed library load.
bool TForm1::IsConverting() const { return driver_ && driver_->State().IsConverting; }

int TForm1::SelectedEntry() const {
  const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
  // -1 means no entry is selected; with several, the first selected row counts.
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::string TForm1::EntryCaption(int index) const { return list_.At(index).Caption; }

std::string TForm1::OutputFolderText() const { return settings_.OutputFolder; }
