#pragma once
// The main window: the file list, the settings, the progress and the commands. A view
// over the shell's core: the conversion driver decides, the window draws its state and
// turns clicks into the driver's commands.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/ComboViews.h"
#include "app/core/ConversionDriver.h"
#include "app/core/DriverView.h"
#include "app/preview/PreviewController.h"
#include "component/VUDozuvEVA.h"
#include "profiles/ConversionSettings.h"
#include "profiles/FileList.h"

class AboutBox;
class DialogRunner;
class FileListModel;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;
class QTableView;
class QTimer;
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
  // Brings the settings controls in line with the settings after a change made outside
  // the window's controls.
  void ShowSettings();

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
  void StopPreview() override;
  void StopPreviewPlayback() override;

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

  void AddFile();
  std::vector<std::string> ChooseFiles();
  void RemoveFile();
  void BrowseForFolder();
  void BoxChosen(ModelBox box);
  void OutputFormatChosen();
  void VolumeMoved(int position);
  void ShowPopupMenu(const QPoint& position);

  DialogRunner& dialogs_;
  VUDozuvEVA VUDozuvEVA1;
  bool librariesLoaded_ = false;
  FileList list_;
  ConversionSettings settings_;
  std::unique_ptr<ConversionDriver> driver_;
  std::unique_ptr<FileListModel> listModel_;
  bool controlsEnabled_ = true;
  bool shownOnce_ = false;

  ComboViews* combos_ = nullptr;
  QTableView* ListView1 = nullptr;
  QMenu* PopupListView1 = nullptr;
  QLineEdit* EditOutputFolder = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* LabelVolume = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* StatusPanelState = nullptr;
  QLabel* StatusPanelSize = nullptr;
  QTimer* TimerConvertAgain = nullptr;
  PreviewPanel* preview_ = nullptr;

  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<TForm4> options_;
};
