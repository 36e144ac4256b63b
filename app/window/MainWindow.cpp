/*
 * Binds the conversion core to the widgets. settings_ and list_ hold the state, which is shown
 * through ComboViews, FileListModel and the plain controls. The driver and the list commands act
 * on that state and call back through this window's methods for notes, dialogs, enabling and
 * progress. Construction loads the media libraries first; if that fails, nothing else is built and
 * closing simply goes ahead. The window's own event filter handles the client area's resize, drops
 * and the Space key on the list, and the quality boxes' hints. Closing saves the settings, the
 * geometry and the queue only when the driver allows it.
 */
#include "app/window/MainWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/adding/FolderScan.h"
#include "app/adding/ListCommands.h"
#include "app/core/OutputFolderCheck.h"
#include "app/desktop/DesktopNotification.h"
#include "app/desktop/SleepInhibitor.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/DialogRunner.h"
#include "app/dialogs/OpenDialogFilter.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/preview/PreviewPanel.h"
#include "app/state/QueueKeeper.h"
#include "app/state/SettingsStore.h"
#include "app/window/ControlEnabling.h"
#include "app/window/FileListModel.h"
#include "app/window/FormFont.h"
#include "app/window/LogView.h"
#include "app/window/QueuedCall.h"
#include "app/window/ToolGlyphs.h"
#include "base/FileNames.h"
#include "media/ProgramFolder.h"
#include "profiles/catalogue/FormatList.h"
#include "profiles/tables/ApplyQualityPreset.h"
#include "profiles/tables/VolumeTable.h"

namespace {

constexpr const char* kFolderHeadline = "Choose the required output folder below :";
constexpr const char* kAddFolderTitle = "Add Folder";
constexpr const char* kLogTitle = "Conversion Log";
constexpr const char* kInhibitReason = "Converting videos";
// While files are added, the list is drawn this often.
constexpr qint64 kListDrawIntervalMs = 50;
constexpr const char* kNotAdded = "These files were not added:";
// Files refused at once beyond these are counted, not named.
constexpr size_t kRefusalsShown = 20;
// How long a passing note stays in the status bar.
constexpr int kNoteMs = 6000;
// Rows of the screen the format list's drop-down leaves to the desktop's panels.
constexpr int kScreenRowsLeftFree = 4;

// Paths are held in the core in QFile's file-name encoding and turned back with its decoding.
std::string PathText(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString PathString(const std::string& path) { return QFile::decodeName(path.c_str()); }

// The local files and folders of a drag; none when it carries anything else.
std::vector<std::string> DraggedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // URLs that are not local files are dropped, so a drag made only of them gives an empty list
    // and is refused.
    if (url.isLocalFile()) paths.push_back(PathText(url.toLocalFile()));
  }
  return paths;
}

}  // namespace

TForm1::TForm1(DialogRunner& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName("TForm1");
  setFont(FormFont());
  AdjustFormFont(*this);
  librariesLoaded_ = VUDozuvEVA1.LoadLibraries(MediaLibraryFolder(), true);
  // Without the libraries the window stays empty. showEvent and closeEvent check librariesLoaded_,
  // so they never touch the parts that were not built.
  if (!librariesLoaded_) return;

  setWindowTitle("Flarovex");
  setWindowIcon(ToolGlyph(Glyph::Program));
  BuildControls();
  TrackBar1->setValue(kInitialVolumePosition);
  // Called directly, so the label and settings_.VolumeValue hold the starting step.
  VolumeMoved(kInitialVolumePosition);
  FillFormatList(settings_.model);
  // The default row count; ShowSettings raises it later to the room the screen has.
  settings_.model.ComboOutputFormat.SetDropDownCount(kDefaultFormatRows);
  SetFormatAvailability(CheckCatalogue());
  // The timer starts stopped; SetTimerEnabled starts it.
  TimerConvertAgain->stop();

  driver_ =
      std::make_unique<ConversionDriver>(VUDozuvEVA1, list_, settings_, *this, ProgramFolder());
  commands_ = std::make_unique<ListCommands>(*driver_, list_, settings_, *this);
  about_ = std::make_unique<AboutBox>(this);
  options_ = std::make_unique<TForm4>(*this, settings_, [this] { ShowSettings(); });
  logView_ = new LogView(this);
  inhibitor_ = new SleepInhibitor(this);
  queue_ = new QueueKeeper(list_, this);
  // Restores the kept queue into list_ before the first ShowSettings.
  queue_->Restore();
  ShowSettings();
}

TForm1::~TForm1() {
  // The controls go first: they point into the settings and the list. Half taken apart,
  // they must not reach this window's event filter.
  options_.reset();
  about_.reset();
  delete queue_;
  if (client_ != nullptr) {
    client_->removeEventFilter(this);
    for (QObject* control : client_->findChildren<QObject*>()) control->removeEventFilter(this);
  }
  delete takeCentralWidget();
  commands_.reset();
  driver_.reset();
}

void TForm1::ShowSettings() {
  // The format list shows as many rows as the screen has room for, and the rows the user
  // asked for at least.
  ComboBox& formats = settings_.model.ComboOutputFormat;
  // Example: 30 kept rows on a screen with room for 40 give 40; room for 20 keeps the 30.
  formats.SetDropDownCount(std::max(formats.DropDownCount(), ScreenFormatRows()));
  combos_->Show(controlsEnabled_);
  // A folder being typed keeps its text and the place of its cursor.
  if (PathText(EditOutputFolder->text()) != settings_.OutputFolder)
    EditOutputFolder->setText(PathString(settings_.OutputFolder));
  CheckBoxNextToSource->setChecked(settings_.SaveNextToSource);
}

int TForm1::ScreenFormatRows() const {
  const QComboBox* formats = combos_->View(&SettingsModel::ComboOutputFormat);
  const QScreen* shownOn = screen();
  // Returns 0 before the window has a screen, so the max in ShowSettings keeps the kept count.
  if (formats == nullptr || shownOn == nullptr) return 0;
  const int rowHeight =
      std::max({formats->view()->sizeHintForRow(0), formats->fontMetrics().height(), 1});
  return shownOn->availableGeometry().height() / rowHeight - kScreenRowsLeftFree;
}

void TForm1::RestoreGeometry() {
  const QByteArray geometry = LoadWindowGeometry();
  // Empty until a first accepted close saves geometry, so a first run keeps Qt's default size and
  // place.
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void TForm1::SetFormatAvailability(const CatalogueAvailability& availability) {
  formatAvailability_ = availability;
  // The lambda reads the member rather than a copy, so each later rebuild of the rows uses the
  // availability current at that time.
  combos_->SetRowLooks(&SettingsModel::ComboOutputFormat, [this](const std::string& row) {
    return FormatRowLook(row, formatAvailability_);
  });
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The steps below run on the first showing only.
  if (shownOnce_ || !librariesLoaded_) return;
  shownOnce_ = true;
  // A kept format that cannot be chosen here gives way to the first, which is then applied.
  if (OutputFormatChosen() == FormatChange::Restored) OutputFormatChosen();
  // Applied after the format has settled, and then everything is shown again.
  ApplyQualityPreset(settings_.model);
  ShowSettings();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!librariesLoaded_) return QMainWindow::closeEvent(event);
  // The driver may refuse during a run; the event is then ignored and nothing is saved.
  if (!driver_->CanClose()) {
    event->ignore();
    return;
  }
  // Saved only on an accepted close.
  SaveSettings(settings_, options_->DropDownItems());
  SaveWindowGeometry(saveGeometry());
  queue_->SaveNow();
  preview_->Controller().Close();
  logView_->hide();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    // extra is the growth beyond the minimum size, which the anchors share out among the controls.
    // Example: a client area 120 pixels wider than its minimum widens the name column from 310 to
    // 430.
    const QSize extra = client_->size() - client_->minimumSize();
    anchors_.Apply(extra);
    // The file names have the list's new width.
    ListView1->setColumnWidth(0, kListColumns[0].width + std::max(extra.width(), 0));
  } else if (watched == ListView1->viewport()) {
    // Every event of the list's viewport passes through ListDropEvent, which consumes the drag
    // events.
    if (ListDropEvent(event)) return true;
  } else if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    if (ListKeyEvent(static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::Enter) {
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
  // Events not consumed here go on to the base class.
  return QMainWindow::eventFilter(watched, event);
}

bool TForm1::ListDropEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Files come in only when Add File would take them.
      if (controlsEnabled_ && !driver_->IsAddingFiles() && !DraggedPaths(drag->mimeData()).empty())
        drag->acceptProposedAction();
      else
        drag->ignore();
      // Drag events are consumed whether accepted or not, so the view's own drop handling never
      // runs.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> paths = DraggedPaths(drop->mimeData());
      // A drop while the controls are locked, or with no local files, is consumed without adding
      // anything.
      if (!controlsEnabled_ || paths.empty()) return true;
      drop->acceptProposedAction();
      // After the drop has returned to the program it came from.
      QTimer::singleShot(0, this, [this, paths] { AddPaths([&paths] { return paths; }); });
      return true;
    }
    default:
      return false;
  }
}

bool TForm1::ListKeyEvent(QKeyEvent* event) {
  // Space checks or unchecks the current entry, whichever of its cells is current.
  if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) return false;
  const QModelIndex current = ListView1->currentIndex();
  if (!current.isValid()) return false;
  const int row = current.row();
  // Toggles through list_ rather than through the view's model.
  list_.SetChecked(row, !list_.At(row).Checked);
  return true;
}

bool TForm1::TakeFiles(const std::vector<std::string>& paths) {
  // Refused while the controls are locked or files are already being added; the caller then gets
  // false.
  if (!controlsEnabled_ || driver_->IsAddingFiles()) return false;
  AddPaths([&paths] { return paths; });
  return true;
}

void TForm1::AddFile() {
  AddPaths([this] { return ChooseFiles(); });
}

void TForm1::AddFolder() {
  AddPaths([this] {
    QFileDialog dialog(this, kAddFolderTitle);
    dialog.setObjectName("AddFolderChooser");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    std::vector<std::string> folders;
    for (const QString& path : dialogs_.Answer(dialog)) folders.push_back(PathText(path));
    return folders;
  });
}

void TForm1::AddPaths(const std::function<std::vector<std::string>()>& choose) {
  // Events are handled after every file listed and every file probed, so the window takes
  // clicks meanwhile. Once files come in, the list is drawn, scrolled to the newest entry,
  // only every so often: drawing it after every file would cost more than listing it.
  bool throttled = false;
  // The guard turns drawing back on however AddFiles ends, so the list is never left frozen.
  const auto drawAgain = qScopeGuard([&] {
    if (throttled) ListView1->setUpdatesEnabled(true);
  });
  QElapsedTimer sinceDrawn;
  int last = -1;
  commands_->AddFiles(
      [&choose] {
        // The choice runs inside AddFiles. Folders are expanded into files with the supported
        // extensions, and events are handled between steps.
        return WithFoldersExpanded(choose(), SupportedExtensions(),
                                   [] { QCoreApplication::processEvents(); });
      },
      [&](int index) {
        // Entries come in in order; -1: a probe keeps the adding waiting.
        last = std::max(last, index);
        if (!throttled) {
          ListView1->setUpdatesEnabled(false);
          throttled = true;
          sinceDrawn.start();
        }
        // Example: with a call every 10 ms, the list is unfrozen, scrolled and drawn on about
        // every fifth call.
        const bool draw = sinceDrawn.elapsed() >= kListDrawIntervalMs;
        if (draw) {
          // last stays -1 while only probes have called, so nothing is scrolled to.
          if (last >= 0) ShowEntry(last);
          ListView1->setUpdatesEnabled(true);
        }
        // Events are handled on every call, but the list redraws only when updates were turned on
        // just before.
        QCoreApplication::processEvents();
        if (draw) {
          ListView1->setUpdatesEnabled(false);
          sinceDrawn.restart();
        }
      });
  // Scrolls to the newest entry once more after adding, since the last timed draw may be up to
  // kListDrawIntervalMs old.
  if (last >= 0) ShowEntry(last);
}

std::vector<std::string> TForm1::ChooseFiles() {
  QFileDialog dialog(this);
  dialog.setObjectName("OpenDialog1");
  PrepareOpenDialog(dialog);
  std::vector<std::string> paths;
  for (const QString& path : dialogs_.Answer(dialog)) paths.push_back(PathText(path));
  return paths;
}

void TForm1::RemoveFile() {
  const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
  // Only the first selected row is removed.
  if (!selected.isEmpty()) commands_->RemoveEntry(selected.front().row());
}

void TForm1::MoveSelected(int step) {
  const int moved = commands_->MoveEntry(SelectedEntry(), step);
  // A negative result means nothing moved, and the selection stays as it is.
  if (moved >= 0) ListView1->selectRow(moved);
}

void TForm1::BrowseForFolder() {
  // Does nothing while the driver reports a conversion.
  if (driver_->State().IsConverting) return;
  QFileDialog dialog(this, kFolderHeadline);
  dialog.setObjectName("FolderChooser");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::LookIn, kFolderHeadline);
  const QStringList chosen = dialogs_.Answer(dialog);
  // A cancelled dialog leaves the folder as it was.
  if (chosen.isEmpty()) return;
  // Both the setting and the field are set, so ShowSettings finds them equal and leaves the
  // field's cursor alone.
  settings_.OutputFolder = PathText(chosen.front());
  EditOutputFolder->setText(chosen.front());
}

void TForm1::BoxChosen(ModelBox box) {
  // Only the format and the two quality boxes need more than the model's own update.
  if (box == &SettingsModel::ComboOutputFormat) {
    OutputFormatChosen();
  } else if (box == &SettingsModel::ComboVideoQuality || box == &SettingsModel::ComboAudioQuality) {
    ApplyQualityPreset(settings_.model);
    ShowSettings();
  }
}

FormatChange TForm1::OutputFormatChosen() {
  const int userRows = options_->DropDownItems();
  const FormatChange change = OutputFormatChanged(
      settings_.model, userRows,
      [this](const CatalogueEntry& entry) { return formatAvailability_[entry.number].available; });
  // The list is given the new output label only when the change was applied.
  if (change == FormatChange::Applied) list_.SetOutputLabel(settings_.model.OutputLabel);
  ShowSettings();
  return change;
}

void TForm1::VolumeMoved(int position) {
  // The slider's position picks a step of the volume table; the step's label goes to the label and
  // its value into the settings.
  const VolumeStep& step = VolumeAt(position);
  LabelVolume->setText(QString::fromUtf8(step.label.data(), step.label.size()));
  settings_.VolumeValue = step.value;
}

void TForm1::ShowPopupMenu(const QPoint& position) {
  if (!controlsEnabled_) return;
  // What belongs to a done entry's output shows on a done entry only.
  const int entry = SelectedEntry();
  // For the output actions, an entry counts as done only when it also has an output path.
  const bool done = entry >= 0 && list_.At(entry).IsDone() && !list_.At(entry).OutputPath.empty();
  for (const char* name : {"PopupOpenFolder", "PopupPlayOutput"})
    PopupListView1->findChild<QAction*>(name)->setVisible(done);
  PopupListView1->findChild<QAction*>("PopupShowLog")->setEnabled(entry >= 0);
  // any tells whether some entry of the list passes pick; it is false for an empty list.
  const auto any = [this](auto pick) {
    for (int i = 0; i < list_.Count(); ++i) {
      if (pick(list_.At(i))) return true;
    }
    return false;
  };
  const std::string& label = settings_.model.OutputLabel;
  PopupListView1->findChild<QAction*>("PopupRemoveDone")
      ->setEnabled(any([&label](const FileEntry& e) { return e.IsDoneAs(label); }));
  PopupListView1->findChild<QAction*>("PopupRetryFailed")->setEnabled(any([](const FileEntry& e) {
    return e.IsFailed();
  }));
  // position is in the viewport's coordinates, so it is mapped from there to the screen.
  PopupListView1->popup(ListView1->viewport()->mapToGlobal(position));
}

void TForm1::ShowLog(int entry) {
  // An index past the end of the list falls back to -1, which shows the whole run's log.
  logEntry_ = entry < list_.Count() ? entry : -1;
  RefreshLog();
  logView_->show();
  logView_->raise();
  logView_->activateWindow();
}

void TForm1::LogChanged() {
  // A hidden log window is filled when it is next shown.
  if (logView_->isVisible()) RefreshLog();
}

void TForm1::RefreshLog() {
  // The entry may have been removed since the log was opened; the run log then takes its place.
  if (logEntry_ >= list_.Count()) logEntry_ = -1;
  if (logEntry_ < 0) {
    logView_->ShowText(kLogTitle, driver_->RunLog());
    return;
  }
  const FileEntry& entry = list_.At(logEntry_);
  // Example: an entry whose probe failed shows its caption, then an Error line, then its own log.
  std::string text = entry.Caption + "\n";
  if (!entry.ProbeError.empty()) text += "Error: " + entry.ProbeError + "\n";
  text += entry.Log;
  logView_->ShowText(QString(kLogTitle) + " : " + PathString(FileNamePart(entry.Caption)), text);
}

void TForm1::OpenOutputFolder() {
  // Opens the output folder from the settings, not the folder of any one entry.
  QDesktopServices::openUrl(QUrl::fromLocalFile(PathString(settings_.OutputFolder)));
}

void TForm1::OpenOutput(bool folder) {
  const int entry = SelectedEntry();
  // Only a done entry has an output to open; with folder set, the folder that holds the output
  // opens instead of the file.
  if (entry < 0 || !list_.At(entry).IsDone()) return;
  const QFileInfo output(PathString(list_.At(entry).OutputPath));
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(folder ? output.absolutePath() : output.absoluteFilePath()));
}

void TForm1::Post(std::function<void()> call) { PostQueued(this, std::move(call)); }

void TForm1::SetTimerEnabled(bool enabled) {
  if (enabled)
    TimerConvertAgain->start();
  else
    TimerConvertAgain->stop();
}

void TForm1::SetControlsEnabled(bool enabled) {
  controlsEnabled_ = enabled;
  SetLockedControlsEnabled(*this, *menuBar(), enabled);
  // ActionRemove is switched here as well as the named controls; the boxes follow through Show.
  ActionRemove->setEnabled(enabled);
  combos_->Show(enabled);
}

void TForm1::SetProgressPosition(int percent) { ProgressBar1->setValue(percent); }

void TForm1::SetStatusText(const std::string& text) {
  StatusPanelSize->setText(QString::fromStdString(text));
}

void TForm1::ShowNote(const std::string& text) {
  // The note is cleared after kNoteMs, which is 6 seconds.
  statusBar()->showMessage(QString::fromStdString(text), kNoteMs);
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

bool TForm1::OfferToCreateFolder(const std::string& question) {
  QMessageBox box(QMessageBox::Question, "Confirmation", QString::fromStdString(question),
                  QMessageBox::Yes | QMessageBox::No, this);
  // The buttons get other texts, but the answer is still read as Yes or No.
  box.button(QMessageBox::Yes)->setText(kCreateFolder);
  box.button(QMessageBox::No)->setText(kChooseAnotherFolder);
  box.setDefaultButton(QMessageBox::Yes);
  return dialogs_.Answer(box) == QMessageBox::Yes;
}

void TForm1::StopPreview() { preview_->Controller().StopForConversion(); }

void TForm1::StopPreviewPlayback() { preview_->Controller().StopForAdding(); }

void TForm1::FilesRefused(const std::vector<std::string>& reasons) {
  std::string text = kNotAdded;
  // Example: 25 reasons show the first 20, then the line "... and 5 more".
  for (size_t i = 0; i < reasons.size() && i < kRefusalsShown; ++i) text += "\n" + reasons[i];
  if (reasons.size() > kRefusalsShown)
    text += "\n... and " + std::to_string(reasons.size() - kRefusalsShown) + " more";
  Inform(text);
}

void TForm1::RunUnderWay(bool underWay) {
  // The sleep inhibitor is held from the start of a run until its end.
  if (!underWay) {
    inhibitor_->Release();
    return;
  }
  inhibitor_->Take(kInhibitReason);
  // The run's format heads the recent ones. Noted when a run starts, not as the list is
  // walked with the keys, where rows moving under each step would trap the user.
  if (const CatalogueEntry* format = ChosenEntry(settings_.model)) {
    NoteRecentFormat(settings_.model, *format);
    ShowRecentFormats(settings_.model);
    ShowSettings();
  }
}

void TForm1::ShowRunStatus(const RunStatus& status) {
  const RunStatusTexts texts = StatusTexts(status);
  StatusPanelState->setText(QString::fromStdString(texts.state));
  LabelFilesDone->setText(QString::fromStdString(texts.files));
  LabelTimeLeft->setText(QString::fromStdString(texts.timeLeft));
  ProgressBarTotal->setValue(status.percent);
}

void TForm1::RunCompleted(const RunCounts& counts) {
  const QString detail = QString::fromStdString(CountsText(counts));
  // Someone busy elsewhere hears of it from the desktop.
  if (!isActiveWindow()) NotifyDesktop(kAllConversionsCompleted, detail);
  QMessageBox box(QMessageBox::Information, "Information", kAllConversionsCompleted,
                  QMessageBox::Ok, this);
  box.setInformativeText(detail);
  dialogs_.Answer(box);
}

// False before the driver exists, as when the libraries did not load.
bool TForm1::IsConverting() const { return driver_ && driver_->State().IsConverting; }

int TForm1::SelectedEntry() const {
  const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
  // Only the first selected row counts; -1 when nothing is selected.
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::string TForm1::EntryCaption(int index) const { return list_.At(index).Caption; }

std::string TForm1::OutputFolderText() const { return settings_.OutputFolder; }
