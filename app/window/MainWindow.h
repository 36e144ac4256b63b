#pragma once
// The main window: the file list, the settings, the progress and the commands. A view
// over the shell's core: the conversion driver decides, the window draws its state and
// turns clicks, keys and drops into the driver's commands.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ConversionDriver.h"
#include "app/core/DriverView.h"
#include "app/preview/PreviewController.h"
#include "app/window/ComboViews.h"
#include "app/window/FormatRowLooks.h"
#include "app/window/ResizeAnchors.h"
#include "component/EngineComponent.h"
#include "filelist/FileList.h"
#include "profiles/catalogue/FormatList.h"
#include "profiles/settings/ConversionSettings.h"

class AboutBox;
class DialogRunner;
class FileListModel;
class ListCommands;
class LogView;
class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;
class QTableView;
class QTimer;
class QueueKeeper;
class SleepInhibitor;
class TForm4;

class PreviewPanel;

class TForm1 : public QMainWindow, public DriverView, public PreviewWindow {
  Q_OBJECT
 public:
  // Loads the media libraries from the program's "Common" folder, then the system's.
  // When that fails the window stays empty: check LibrariesLoaded() before showing it.
  // `dialogs` answers the window's dialogs and must outlive it.
  explicit TForm1(DialogRunner& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  bool LibrariesLoaded() const { return librariesLoaded_; }

  ConversionSettings& Settings() { return settings_; }
  FileList& List() { return list_; }
  VUDozuvEVA& Component() { return VUDozuvEVA1; }
  TForm4& Options() { return *options_; }
  AboutBox& About() { return *about_; }
  LogView& Log() { return *logView_; }
  SleepInhibitor& Inhibitor() { return *inhibitor_; }
  // Brings the settings controls in line with the settings after a change made outside
  // the window's controls.
  void ShowSettings();
  // The size and place kept from the last time, if any.
  void RestoreGeometry();
  // Adds files and folders from outside the window (its command line, another start of
  // the program) the way Add File adds its choice; false, adding nothing, when Add File
  // could not add them now.
  bool TakeFiles(const std::vector<std::string>& paths);
  // Which formats the loaded libraries can make, decided at start; the format list shows
  // the others off, and they cannot be chosen.
  void SetFormatAvailability(const CatalogueAvailability& availability);

  // DriverView
  void Post(std::function<void()> call) override;
  void SetTimerEnabled(bool enabled) override;
  void SetControlsEnabled(bool enabled) override;
  void SetProgressPosition(int percent) override;
  void SetStatusText(const std::string& text) override;
  void ShowEntry(int index) override;
  void Inform(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void ChooseOutputFolder() override;
  void ShowNote(const std::string& text) override;
  bool OfferToCreateFolder(const std::string& question) override;
  void StopPreview() override;
  void StopPreviewPlayback() override;
  void FilesRefused(const std::vector<std::string>& reasons) override;
  void RunUnderWay(bool underWay) override;
  void ShowRunStatus(const RunStatus& status) override;
  void RunCompleted(const RunCounts& counts) override;
  void LogChanged() override;

  // PreviewWindow; Inform and ChooseOutputFolder serve the preview too.
  bool IsConverting() const override;
  int SelectedEntry() const override;
  std::string EntryCaption(int index) const override;
  std::string OutputFolderText() const override;
  PreviewPanel& Preview() { return *preview_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Creates the controls, menus and timer (in the layout file).
  void BuildControls();
  void BuildMenus();
  void BuildPopupMenu();
  void TrackResizing(QWidget& client);

  void AddFile();
  void AddFolder();
  // Adds the paths `choose` gives, folders with the media files below them, the way Add
  // File adds its files; `choose` runs only when adding is possible.
  void AddPaths(const std::function<std::vector<std::string>()>& choose);
  std::vector<std::string> ChooseFiles();
  void RemoveFile();
  // Moves the selected entry up (-1) or down (1) and keeps it selected.
  void MoveSelected(int step);
  void BrowseForFolder();
  void BoxChosen(ModelBox box);
  // The format list's drop-down rows that fit on the window's screen.
  int ScreenFormatRows() const;
  FormatChange OutputFormatChosen();
  void VolumeMoved(int position);
  void ShowPopupMenu(const QPoint& position);
  // The log of the run (`entry` -1) or of one entry, in the log window.
  void ShowLog(int entry);
  void RefreshLog();
  void OpenOutputFolder();
  // The selected entry's output file, or its folder, in the desktop's program for it.
  void OpenOutput(bool folder);
  // Drag and drop onto the list: files and folders come in as Add File adds them.
  bool ListDropEvent(QEvent* event);
  bool ListKeyEvent(QKeyEvent* event);

  DialogRunner& dialogs_;
  VUDozuvEVA VUDozuvEVA1;
  bool librariesLoaded_ = false;
  FileList list_;
  ConversionSettings settings_;
  CatalogueAvailability formatAvailability_;
  std::unique_ptr<ConversionDriver> driver_;
  std::unique_ptr<ListCommands> commands_;
  std::unique_ptr<FileListModel> listModel_;
  bool controlsEnabled_ = true;
  bool shownOnce_ = false;
  int logEntry_ = -1;  // the entry the log window shows; -1: the run

  ComboViews* combos_ = nullptr;
  QWidget* client_ = nullptr;
  ResizeAnchors anchors_;
  QTableView* ListView1 = nullptr;
  QMenu* PopupListView1 = nullptr;
  QLineEdit* EditOutputFolder = nullptr;
  QCheckBox* CheckBoxNextToSource = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* LabelVolume = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QProgressBar* ProgressBarTotal = nullptr;
  QLabel* LabelFilesDone = nullptr;
  QLabel* LabelTimeLeft = nullptr;
  QLabel* StatusPanelState = nullptr;
  QLabel* StatusPanelSize = nullptr;
  QTimer* TimerConvertAgain = nullptr;
  QAction* ActionRemove = nullptr;
  PreviewPanel* preview_ = nullptr;
  LogView* logView_ = nullptr;
  SleepInhibitor* inhibitor_ = nullptr;
  QueueKeeper* queue_ = nullptr;

  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<TForm4> options_;
};
