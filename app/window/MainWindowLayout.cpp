// The main window's controls where the designer put them at the window's smallest size:
// top to bottom the tool bar, the output bar, the file list, the settings with the
// progress and the preview, and the status bar. A larger window gives its room to the
// list and the preview, and to the output bar's folder field and format list.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <tuple>

#include "app/adding/ListCommands.h"
#include "app/desktop/HelpLinks.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/preview/PreviewPanel.h"
#include "app/window/ElidedPathDelegate.h"
#include "app/window/FileListModel.h"
#include "app/window/HintDuration.h"
#include "app/window/LogView.h"
#include "app/window/MainWindow.h"
#include "app/window/ToolGlyphs.h"
#include "profiles/tables/VolumeTable.h"

namespace {

// The client area's smallest size is 753 wide and 40 + 54 + 201 + 218 = 513 high. The status bar's
// 19 is not part of it, because the main window puts the status bar below its central widget.
constexpr int kClientWidth = 753;
constexpr int kToolBarHeight = 40;
constexpr int kOutputBarHeight = 54;
constexpr int kListHeight = 201;
constexpr int kSettingsHeight = 218;
constexpr int kStatusBarHeight = 19;
// The height of each row of the file list. BuildControls fixes the vertical header to it, so rows
// cannot be dragged taller.
constexpr int kRowHeight = 17;
constexpr int kStatusStateWidth = 150;  // at the least; it takes the room the others leave
// The size panel keeps exactly this width. Only the state panel stretches.
constexpr int kStatusSizeWidth = 300;
constexpr int kStatusLastWidth = 50;

// A flat tool bar button with bold text beside a 24 by 24 glyph. Its object name is the handle
// other code can use to find it with findChild.
QToolButton* ToolButton(QWidget* parent, const char* name, const char* caption, Glyph glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(ToolGlyph(glyph));
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  return button;
}

// A sunken vertical line that the tool bar layout puts between button groups: adding files,
// stopping, starting.
QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A label at a fixed place in its parent's coordinates. It is returned so the caller can name it
// or align its text.
QLabel* Label(QWidget* parent, const char* text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  return label;
}

// A panel `width` wide; a stretching one is at least that wide and takes what is left.
QLabel* StatusPanel(QStatusBar* bar, const char* name, int width, const char* text,
                    bool stretching = false) {
  // The stretch factor of 1 hands the stretching panel whatever width the bar has left. With a 753
  // wide bar, the state panel gets about 753 - 300 - 50 = 403, less the bar's spacing. The fixed
  // panels keep factor 0 and never change width.
  auto* panel = new QLabel(text, bar);
  panel->setObjectName(name);
  if (stretching)
    panel->setMinimumWidth(width);
  else
    panel->setFixedWidth(width);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  bar->addWidget(panel, stretching ? 1 : 0);
  return panel;
}

// How each control follows the window as it grows beyond its smallest size: the list
// and the preview take the room, the output bar's field and list share its width.
struct AnchorRow {
  // Matched by object name through findChild in TrackResizing. A name that matches no control is
  // skipped silently, so renaming a control unlinks it from resizing.
  const char* name;
  // Shares of the window's growth beyond its smallest size. A share of 0.5 moves or grows the
  // control by half of each extra pixel.
  AnchorShares shares;
};
// Traced for 200 extra pixels of width: the folder field grows 100, and the browse button and
// format label move 100. The format list moves 100 and grows 100, so its right edge keeps its
// margin. For 100 extra pixels of height: the list grows 50, and the groups and progress controls
// move down 50. The preview moves 50 and grows 50, so its bottom follows the full 100. The row
// count is part of the array's type.
constexpr std::array<AnchorRow, 14> kAnchors{{
    {"ToolBar1", {.growX = 1}},
    {"EditOutputFolder", {.growX = 0.5}},
    {"ButtonBrowseForFolder", {.moveX = 0.5}},
    {"LabelOutputFormat", {.moveX = 0.5}},
    {"ComboOutputFormat", {.moveX = 0.5, .growX = 0.5}},
    {"ListView1", {.growX = 1, .growY = 0.5}},
    {"GroupVideo", {.moveY = 0.5}},
    {"GroupAudio", {.moveY = 0.5}},
    {"ProgressBar1", {.moveY = 0.5}},
    {"ButtonStopSmall", {.moveY = 0.5}},
    {"ProgressBarTotal", {.moveY = 0.5}},
    {"LabelFilesDone", {.moveY = 0.5}},
    {"LabelTimeLeft", {.moveY = 0.5}},
    {"PanelPreview", {.growX = 1, .moveY = 0.5, .growY = 0.5}},
}};

}  // namespace

// Order matters here. combos_ must exist before the settings boxes are moved into the groups.
// listModel_ must exist before setModel. TrackResizing comes last, so that every name in kAnchors
// already has its control. The click lambdas read driver_ and commands_ only when clicked, not
// while they are built.
void TForm1::BuildControls() {
  auto* client = new QWidget(this);
  client_ = client;
  client->setObjectName("ClientArea");
  // The minimum is 753 by 513, and the client starts at it. The fixed geometries below are laid
  // out for exactly that size, and the anchors add to them from there.
  client->setMinimumSize(kClientWidth,
                         kToolBarHeight + kOutputBarHeight + kListHeight + kSettingsHeight);
  client->resize(client->minimumSize());
  setCentralWidget(client);

  // Tool bar.
  auto* toolBar = new QWidget(client);
  toolBar->setObjectName("ToolBar1");
  // The strip has a fixed geometry, but a layout inside it places the buttons left to right. The
  // closing addStretch keeps them at the left as ToolBar1 grows.
  toolBar->setGeometry(0, 0, kClientWidth, kToolBarHeight);
  auto* tools = new QHBoxLayout(toolBar);
  tools->setContentsMargins(2, 2, 2, 2);
  tools->setSpacing(2);
  auto* addFile = ToolButton(toolBar, "ButtonAddFile", "Add File", Glyph::AddFile);
  auto* addFolder = ToolButton(toolBar, "ButtonAddFolder", "Add Folder", Glyph::AddFolder);
  auto* remove = ToolButton(toolBar, "ButtonRemove", "Remove File", Glyph::RemoveFile);
  auto* clear = ToolButton(toolBar, "ButtonClear", "Clear All ", Glyph::ClearAll);
  auto* stop = ToolButton(toolBar, "ButtonStopConvert", "Stop", Glyph::Stop);
  auto* start = ToolButton(toolBar, "ButtonConvert", "Start", Glyph::Start);
  tools->addWidget(addFile);
  tools->addWidget(addFolder);
  tools->addWidget(remove);
  tools->addWidget(clear);
  tools->addWidget(Separator(toolBar));
  tools->addWidget(stop);
  tools->addWidget(Separator(toolBar));
  tools->addWidget(start);
  tools->addStretch();
  connect(addFile, &QToolButton::clicked, this, &TForm1::AddFile);
  connect(addFolder, &QToolButton::clicked, this, &TForm1::AddFolder);
  connect(remove, &QToolButton::clicked, this, &TForm1::RemoveFile);
  connect(clear, &QToolButton::clicked, this, [this] { commands_->ClearAll(); });
  connect(stop, &QToolButton::clicked, this, [this] { driver_->Stop(); });
  connect(start, &QToolButton::clicked, this, [this] { driver_->Start(); });

  // Output bar.
  const int outputTop = kToolBarHeight;
  Label(client, "Output Folder :", QRect(8, outputTop + 6, 140, 16));
  CheckBoxNextToSource = new QCheckBox("Save next to the source file", client);
  CheckBoxNextToSource->setObjectName("CheckBoxNextToSource");
  CheckBoxNextToSource->setGeometry(150, outputTop + 4, 218, 20);
  // The check box writes the setting directly. ShowSettings is what brings the box back in line
  // when the setting changes elsewhere.
  connect(CheckBoxNextToSource, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.SaveNextToSource = checked; });
  // A typed or pasted folder, checked at Start as a chosen one is.
  EditOutputFolder = new QLineEdit(client);
  EditOutputFolder->setObjectName("EditOutputFolder");
  EditOutputFolder->setGeometry(8, outputTop + 24, 330, 22);
  // textEdited fires only on the user's typing or pasting, not on setText. When the window writes
  // the field itself, nothing is written back to the settings. encodeName turns the text into the
  // local file name encoding.
  connect(EditOutputFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
    settings_.OutputFolder = QFile::encodeName(text).toStdString();
  });
  auto* browse = new QToolButton(client);
  browse->setObjectName("ButtonBrowseForFolder");
  browse->setIcon(ToolGlyph(Glyph::Folder));
  browse->setGeometry(342, outputTop + 23, 26, 24);
  connect(browse, &QToolButton::clicked, this, &TForm1::BrowseForFolder);
  Label(client, "Set Output Format :", QRect(384, outputTop + 6, 200, 16))
      ->setObjectName("LabelOutputFormat");

  // One combo view per box of settings_.model, each reporting its choice through BoxChosen. Only
  // the output format view stays in the output bar; the loop below moves the other five into the
  // groups.
  combos_ = new ComboViews(settings_.model, client, [this](ModelBox box) { BoxChosen(box); });
  combos_->View(&SettingsModel::ComboOutputFormat)->setGeometry(384, outputTop + 24, 361, 22);

  // File list.
  listModel_ = std::make_unique<FileListModel>(list_);
  ListView1 = new QTableView(client);
  ListView1->setObjectName("ListView1");
  ListView1->setGeometry(0, kToolBarHeight + kOutputBarHeight, kClientWidth, kListHeight);
  ListView1->setModel(listModel_.get());
  ListView1->setShowGrid(true);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setWordWrap(false);
  ListView1->verticalHeader()->hide();
  ListView1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ListView1->horizontalHeader()->setHighlightSections(false);
  // Each column's width comes from kListColumns. Column 0 also gets a delegate that draws long
  // paths elided.
  for (int column = 0; column < static_cast<int>(kListColumns.size()); ++column)
    ListView1->setColumnWidth(column, kListColumns[column].width);
  ListView1->setItemDelegateForColumn(0, new ElidedPathDelegate(ListView1));
  ListView1->setTabKeyNavigation(false);
  // Drops arrive at a scroll area's viewport, not at the view, so the filter sits on both. The
  // viewport carries drops for ListDropEvent, and the view itself carries keys for ListKeyEvent.
  ListView1->viewport()->setAcceptDrops(true);
  ListView1->viewport()->installEventFilter(this);
  ListView1->installEventFilter(this);
  ActionRemove = new QAction("Remove File", ListView1);
  ActionRemove->setObjectName("ActionRemove");
  ActionRemove->setShortcut(QKeySequence::Delete);
  // WidgetShortcut makes Delete remove an entry only while the list has focus. In the folder
  // field, Delete still deletes text.
  ActionRemove->setShortcutContext(Qt::WidgetShortcut);
  connect(ActionRemove, &QAction::triggered, this, &TForm1::RemoveFile);
  ListView1->addAction(ActionRemove);
  // Ctrl+Up and Ctrl+Down move the selected entry in the queue.
  for (const auto& [name, key, step] : {std::tuple{"ActionMoveUp", Qt::Key_Up, -1},
                                        std::tuple{"ActionMoveDown", Qt::Key_Down, 1}}) {
    auto* move = new QAction(ListView1);
    move->setObjectName(name);
    move->setShortcut(QKeySequence(Qt::CTRL | key));
    move->setShortcutContext(Qt::WidgetShortcut);
    connect(move, &QAction::triggered, this, [this, step] { MoveSelected(step); });
    ListView1->addAction(move);
  }
  // Right clicks emit a position instead of opening a menu. ShowPopupMenu decides where
  // PopupListView1 appears.
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView1, &QTableView::customContextMenuRequested, this, &TForm1::ShowPopupMenu);
  // Each change of the current row goes to the preview controller. The row is -1 when no row is
  // current.
  connect(
      ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
      [this](const QModelIndex& current) { preview_->Controller().EntrySelected(current.row()); });

  // Settings, progress and preview.
  const int settingsTop = kToolBarHeight + kOutputBarHeight + kListHeight;
  auto* video = new QGroupBox(" Video Settings ", client);
  video->setObjectName("GroupVideo");
  video->setGeometry(6, settingsTop + 4, 255, 122);
  Label(video, "Video Quality : ", QRect(10, 24, 100, 18));
  Label(video, "Video Size : ", QRect(10, 56, 100, 18));
  Label(video, "Video Framerate : ", QRect(10, 88, 100, 18));
  auto* audio = new QGroupBox(" Audio Settings ", client);
  audio->setObjectName("GroupAudio");
  audio->setGeometry(267, settingsTop + 4, 255, 122);
  Label(audio, "Audio Quality :", QRect(10, 24, 100, 18));
  Label(audio, "Audio Channels :", QRect(10, 56, 100, 18));
  Label(audio, "Volume : ", QRect(10, 88, 60, 18));
  // The five settings boxes, each going into its group at x 112, with rows 32 pixels apart from a
  // top of 22.
  const struct {
    ModelBox box;
    QWidget* group;
    int top;
  } shownBoxes[] = {
      {&SettingsModel::ComboVideoQuality, video, 22},
      {&SettingsModel::ComboVideoSize, video, 54},
      {&SettingsModel::ComboVideoFramerate, video, 86},
      {&SettingsModel::ComboAudioQuality, audio, 22},
      {&SettingsModel::ComboAudioChannels, audio, 54},
  };
  for (const auto& shown : shownBoxes) {
    QWidget* view = combos_->View(shown.box);
    // Changing a widget's parent hides it, so the loop calls show() again after placing it.
    view->setParent(shown.group);
    view->setGeometry(112, shown.top, 133, 22);
    view->show();
  }
  TrackBar1 = new QSlider(Qt::Horizontal, audio);
  TrackBar1->setObjectName("TrackBar1");
  // The slider's positions are indices into kVolumeSteps, from 0 to its size minus one. A page
  // step of 1 makes a click on the groove move one step only.
  TrackBar1->setRange(0, static_cast<int>(kVolumeSteps.size()) - 1);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setGeometry(66, 84, 136, 28);
  TrackBar1->setToolTip("100% is the original video volume");
  LabelVolume = new QLabel(audio);
  LabelVolume->setObjectName("LabelVolume");
  LabelVolume->setGeometry(206, 88, 44, 18);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::VolumeMoved);
  // The two quality boxes get the window's event filter, so eventFilter sees their events before
  // they do.
  for (ModelBox box : {&SettingsModel::ComboVideoQuality, &SettingsModel::ComboAudioQuality})
    combos_->View(box)->installEventFilter(this);

  ProgressBar1 = new QProgressBar(client);
  ProgressBar1->setObjectName("ProgressBar1");
  // The range 0 to 100 takes SetProgressPosition's percent as it is.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(6, settingsTop + 140, 454, 20);
  auto* stopSmall = new QToolButton(client);
  stopSmall->setObjectName("ButtonStopSmall");
  stopSmall->setText("Stop");
  stopSmall->setGeometry(466, settingsTop + 138, 56, 24);
  connect(stopSmall, &QToolButton::clicked, this, [this] { driver_->Stop(); });

  // The whole run beside the file: its share done, the files ended, the time left.
  ProgressBarTotal = new QProgressBar(client);
  ProgressBarTotal->setObjectName("ProgressBarTotal");
  ProgressBarTotal->setRange(0, 100);
  ProgressBarTotal->setValue(0);
  ProgressBarTotal->setTextVisible(false);
  ProgressBarTotal->setGeometry(6, settingsTop + 168, 454, 14);
  LabelFilesDone = Label(client, "", QRect(6, settingsTop + 186, 220, 18));
  LabelFilesDone->setObjectName("LabelFilesDone");
  LabelTimeLeft = Label(client, "", QRect(240, settingsTop + 186, 220, 18));
  LabelTimeLeft->setObjectName("LabelTimeLeft");
  LabelTimeLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // The preview starts at x 530 and is 217 wide, so its right edge is at 747, 6 pixels inside 753.
  // It is 218 - 8 = 210 high.
  preview_ = new PreviewPanel(*this, client);
  preview_->setGeometry(530, settingsTop + 4, 217, kSettingsHeight - 8);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setFixedHeight(kStatusBarHeight);
  // What is happening needs the room of a file name.
  StatusPanelState = StatusPanel(status, "StatusPanelState", kStatusStateWidth, "Ready", true);
  StatusPanelSize = StatusPanel(status, "StatusPanelSize", kStatusSizeWidth, "");
  StatusPanel(status, "StatusPanelLast", kStatusLastWidth, "");
  setStatusBar(status);

  // The timer is created here but not started. Each timeout runs one driver Tick, every
  // kDriverTick.
  TimerConvertAgain = new QTimer(this);
  TimerConvertAgain->setObjectName("TimerConvertAgain");
  TimerConvertAgain->setInterval(kDriverTick);
  connect(TimerConvertAgain, &QTimer::timeout, this, [this] { driver_->Tick(); });

  BuildMenus();
  BuildPopupMenu();
  TrackResizing(*client);
  KeepHintsUp(*this);
}

// A control is tracked only when findChild finds its name among the client's descendants. The
// filter on the client lets eventFilter see the client's resize events and apply the shares.
void TForm1::TrackResizing(QWidget& client) {
  for (const AnchorRow& row : kAnchors) {
    if (auto* control = client.findChild<QWidget*>(row.name)) anchors_.Track(control, row.shares);
  }
  client.installEventFilter(this);
}

// Menu actions reach the same slots as the tool bar and the popup menu, so a key, a button and a
// menu entry all do one thing.
void TForm1::BuildMenus() {
  // The entries' texts as ever; "&" marks the letter that opens or picks one with Alt.
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  QMenu* file = bar->addMenu("&File");
  file->setObjectName("MenuFile");
  QAction* addFiles = file->addAction("&Add Files", this, &TForm1::AddFile);
  addFiles->setObjectName("MenuAddFiles");
  // QKeySequence::Open gives the platform's usual key for opening.
  addFiles->setShortcut(QKeySequence::Open);
  file->addAction("Add F&older", this, &TForm1::AddFolder)->setObjectName("MenuAddFolder");
  QAction* convert = file->addAction("&Convert", this, [this] { driver_->Start(); });
  convert->setObjectName("MenuConvert");
  // Both Return and the keypad's Enter count, so Ctrl with either key starts the run.
  convert->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  file->addAction("Open Output &Folder", this, &TForm1::OpenOutputFolder)
      ->setObjectName("MenuOpenOutputFolder");
  file->addSeparator();
  // Ends the program at once: no close query, no saved settings.
  QAction* exit = file->addAction("E&xit", this, [] { QCoreApplication::exit(0); });
  exit->setObjectName("MenuExit");
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("MenuOptions");
  options->addAction("&Set Options", this, [this] { options_->ShowCentred(); })
      ->setObjectName("MenuSetOptions");
  QMenu* view = bar->addMenu("&View");
  view->setObjectName("MenuView");
  view->addAction("Conversion &Log", this, [this] { ShowLog(-1); })->setObjectName("MenuLog");
  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("MenuHelp");
  QAction* helpFile = help->addAction("Open &Help File", this, [] { OpenHelpFile(); });
  helpFile->setObjectName("MenuHelpFile");
  helpFile->setShortcut(QKeySequence::HelpContents);
  help->addAction("&Visit Quenlo Software Website", this, [] { VisitWebSite(); })
      ->setObjectName("MenuWebSite");
  help->addAction("&About", this, [this] { about_->open(); })->setObjectName("MenuAbout");
}

// Check All and Uncheck All change list_ directly. Removing and clearing go through RemoveFile and
// commands_, as the tool bar's buttons do.
void TForm1::BuildPopupMenu() {
  PopupListView1 = new QMenu(this);
  PopupListView1->setObjectName("PopupListView1");
  PopupListView1->addAction("Check All Items", this, [this] { list_.SetAllChecked(true); })
      ->setObjectName("PopupCheckAll");
  PopupListView1->addAction("Uncheck All Items", this, [this] { list_.SetAllChecked(false); })
      ->setObjectName("PopupUncheckAll");
  PopupListView1->addSeparator();
  PopupListView1->addAction("Remove Selected Item", this, &TForm1::RemoveFile)
      ->setObjectName("PopupRemove");
  PopupListView1->addAction("Clear All Items", this, [this] { commands_->ClearAll(); })
      ->setObjectName("PopupClearAll");
  PopupListView1->addAction("Remove Done", this, [this] { commands_->RemoveDone(); })
      ->setObjectName("PopupRemoveDone");
  PopupListView1->addAction("Retry Failed", this, [this] { commands_->RetryFailed(); })
      ->setObjectName("PopupRetryFailed");
  PopupListView1->addSeparator();
  PopupListView1->addAction("Play Selected File", this, [this] { preview_->Controller().Play(); })
      ->setObjectName("PopupPlay");
  PopupListView1->addSeparator();
  // The popup's Show Log passes the selected entry, while the View menu's Conversion Log always
  // passes -1 for the run.
  PopupListView1->addAction("Show Log", this, [this] { ShowLog(SelectedEntry()); })
      ->setObjectName("PopupShowLog");
  PopupListView1->addAction("Open Containing Folder", this, [this] { OpenOutput(true); })
      ->setObjectName("PopupOpenFolder");
  // OpenOutput(false) opens the output file itself, and OpenOutput(true) opens the folder that
  // holds it.
  PopupListView1->addAction("Play Output File", this, [this] { OpenOutput(false); })
      ->setObjectName("PopupPlayOutput");
}
