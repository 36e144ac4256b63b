// The window as a Linux desktop user expects it: failures explained, the run's progress,
// drag and drop, folders, the keyboard, a window that grows and remembers, the output
// folder, a queue that is kept, and the desktop's programs for what was converted.

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/dialogs/AboutBox.h"
#include "app/preview/PreviewPanel.h"
#include "app/window/LogView.h"
#include "tests/app/window/WindowTestMedia.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

const QString kAllDone = "All Conversions Completed";

QString Path(Fixture fixture) { return QString::fromStdString(FixturePath(fixture).string()); }

// Delivers a drag of `urls` over the list and, when it is taken, drops it there; true
// when the list took it.
bool DropOnList(WindowUnderTest& w, const QList<QUrl>& urls) {
  QWidget* viewport = w.Control<QTableView>("ListView1").viewport();
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = viewport->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

void Activate(WindowUnderTest& w) {
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
}

}  // namespace

// Takes the URLs the program hands to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() {
    for (const char* scheme : {"file", "https", "mailto"})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlRecorder() override {
    for (const char* scheme : {"file", "https", "mailto"})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

class DesktopHabitsTest : public QObject {
  Q_OBJECT

  WindowTestMedia media_;
  QString junk_;
  QString longClip_;

  QString ChooseOutputFolder(WindowUnderTest& w) { return media_.ChooseOutputFolder(w); }
  static QString Progress(WindowUnderTest& w, int row) {
    return w.Cell(row, ViewColumn(Column::Progress));
  }
  static QString Text(WindowUnderTest& w, const char* label) {
    return w.Control<QLabel>(label).text();
  }
  static QString State(WindowUnderTest& w) {
    return Child<QLabel>(*w->statusBar(), "StatusPanelState").text();
  }

 private slots:
  void initTestCase() {
    QVERIFY(media_.Make());
    junk_ = media_.Junk();
    longClip_ = media_.LongClip();
  }

  // The reason shows where the entry is, in its log and in the run's; the end counts.
  void failuresAreExplained() {
    WindowUnderTest w;
    w.AddFiles({junk_, Path(Fixture::Avi)});
    QAbstractItemModel& model = *w.Control<QTableView>("ListView1").model();
    const QString probeError = model.data(model.index(0, 3), Qt::ToolTipRole).toString();
    QVERIFY2(probeError.startsWith(junk_), qPrintable(probeError));
    QVERIFY(model.data(model.index(1, 1), Qt::ToolTipRole).isNull());
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));

    const ShownMessage& end = w.dialogs.messages.back();
    QCOMPARE(end.caption, "Information");
    QCOMPARE(end.text, kAllDone);
    QCOMPARE(end.detail, "1 done, 1 failed, 0 stopped");
    const QString reason = model.data(model.index(0, 5), Qt::ToolTipRole).toString();
    QVERIFY2(reason.contains("Unknown format"), qPrintable(reason));
    // The name column's tip: the whole path, then why.
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), junk_ + "\n" + reason);
    QCOMPARE(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), Path(Fixture::Avi));
    QVERIFY(model.data(model.index(1, 1), Qt::ToolTipRole).isNull());

    // The entry's log, from its pop-up menu.
    auto& list = w.Control<QTableView>("ListView1");
    list.selectRow(0);
    Child<QAction>(*w, "PopupShowLog").trigger();
    LogView& log = w->Log();
    QVERIFY(log.isVisible());
    QVERIFY(!log.isModal());
    QVERIFY(log.windowTitle().endsWith("junk.avi"));
    QVERIFY(log.Text().startsWith(junk_ + "\nError: "));
    QVERIFY(log.Text().contains("Fail: " + reason));
    // The run's, from the View menu.
    Child<QAction>(*w, "MenuLog").trigger();
    QCOMPARE(log.windowTitle(), "Conversion Log");
    QVERIFY(log.Text().contains(junk_ + ": Fail: " + reason));
    QVERIFY(log.Text().contains(Path(Fixture::Avi) + ": Done"));
    QVERIFY(log.Text().endsWith("All Conversions Completed: 1 done, 1 failed, 0 stopped\n"));
  }

  // The status bar says what is happening; beside the file's bar, the run's.
  void theRunsProgress() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), longClip_});
    ChooseOutputFolder(w);
    QCOMPARE(State(w), "Ready");
    w.Click("ButtonConvert");
    QCOMPARE(State(w), "Converting 1 of 2: clip.avi");
    QCOMPARE(Text(w, "LabelFilesDone"), "Files Done : 0 of 2");
    QVERIFY(Text(w, "LabelTimeLeft").startsWith("Time Left : "));
    QVERIFY(QTest::qWaitFor([&] { return State(w) == "Converting 2 of 2: long.avi"; },
                            kConversionTimeoutMs));
    QCOMPARE(Text(w, "LabelFilesDone"), "Files Done : 1 of 2");
    QVERIFY(w.Control<QProgressBar>("ProgressBarTotal").value() >= 50);
    // An estimate comes once the speed is known: here, half the long clip done after
    // about two seconds of the run.
    w->Component().PauseConversion();
    QCoreApplication::processEvents();
    QTest::qWait(2100);
    w->Component().OnProgress()(0, 10, 25, 15'000, 2.0f, 300.0f, 1'000'000, 30'000);
    QCoreApplication::processEvents();
    QVERIFY2(
        QRegularExpression("^Time Left : 00:00:0[2-9]$").match(Text(w, "LabelTimeLeft")).hasMatch(),
        qPrintable(Text(w, "LabelTimeLeft")));
    QCOMPARE(w.Control<QProgressBar>("ProgressBarTotal").value(), 75);
    w->Component().ResumeConversion();
    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    QCOMPARE(State(w), "Ready");
    QCOMPARE(Text(w, "LabelFilesDone"), "");
    QCOMPARE(Text(w, "LabelTimeLeft"), "");
    QCOMPARE(w.Control<QProgressBar>("ProgressBarTotal").value(), 0);
  }

  void dragAndDrop() {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath("season/extras"));
    for (const char* name : {"season/e1.avi", "season/extras/making-of.mp3"})
      QVERIFY(QFile::copy(Path(Fixture::Avi), dir.filePath(name)));
    std::ofstream(dir.filePath("season/notes.txt").toStdString()) << "not listed";

    WindowUnderTest w;
    QVERIFY(DropOnList(
        w, {QUrl::fromLocalFile(dir.filePath("season")), QUrl::fromLocalFile(Path(Fixture::Mp3))}));
    QVERIFY(QTest::qWaitFor([&] { return w.Rows() == 3; }));
    QCOMPARE(w.Cell(0, 0), dir.filePath("season/e1.avi"));
    QCOMPARE(w.Cell(1, 0), dir.filePath("season/extras/making-of.mp3"));
    QCOMPARE(w.Cell(2, 0), Path(Fixture::Mp3));
    QCOMPARE(w.Cell(0, ViewColumn(Column::VideoSize)), "320x240");

    // Only local files come in, and none during a run.
    QVERIFY(!DropOnList(w, {QUrl("https://example.org/clip.avi")}));
    w.AddFiles({longClip_});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    QVERIFY(!DropOnList(w, {QUrl::fromLocalFile(Path(Fixture::Avi))}));
    QTest::qWait(50);
    QCOMPARE(w.Rows(), 4);
    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
  }

  void addFolder() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("a/b"));
    QVERIFY(QFile::copy(Path(Fixture::Avi), folder.filePath("a/b/clip.AVI")));
    QVERIFY(QFile::copy(Path(Fixture::Mp3), folder.filePath("a/tone.mp3")));
    WindowUnderTest w;
    w.dialogs.fileAnswers.push_back({folder.filePath("a")});
    w.Click("ButtonAddFolder");
    const ShownFileDialog& chooser = w.dialogs.fileDialogs.back();
    QCOMPARE(chooser.title, "Add Folder");
    QCOMPARE(chooser.mode, QFileDialog::Directory);
    QCOMPARE(w.Rows(), 2);
    QCOMPARE(w.Cell(0, 0), folder.filePath("a/b/clip.AVI"));
    QCOMPARE(w.Cell(1, 0), folder.filePath("a/tone.mp3"));
    // A cancelled chooser adds nothing; the menu's entry does the same.
    Child<QAction>(*w, "MenuAddFolder").trigger();
    QCOMPARE(w.Rows(), 2);
    QCOMPARE(w.dialogs.fileDialogs.size(), 2u);
  }

  void keyboard() {
    UrlRecorder urls;
    WindowUnderTest w;
    Activate(w);
    QWidget* window = w.window.get();
    // Ctrl+O: Add File.
    w.dialogs.fileAnswers.push_back({Path(Fixture::Avi), Path(Fixture::Mp3), junk_});
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.Rows(), 3);

    // The list: arrows move, Space checks and unchecks, Delete removes.
    auto& list = w.Control<QTableView>("ListView1");
    list.setFocus();  // at the first entry
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(w->SelectedEntry(), 1);
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(!w->List().At(1).Checked);
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(w->List().At(1).Checked);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(w->SelectedEntry(), 2);
    QTest::keyClick(&list, Qt::Key_Delete);
    QCOMPARE(w.Rows(), 2);
    // Delete typed into the folder field deletes a character, not an entry.
    list.selectRow(0);
    auto& folder = w.Control<QLineEdit>("EditOutputFolder");
    folder.setFocus();
    QTest::keyClicks(&folder, "ab");
    QTest::keyClick(&folder, Qt::Key_Left);
    QTest::keyClick(&folder, Qt::Key_Delete);
    QCOMPARE(folder.text(), "a");
    QCOMPARE(w.Rows(), 2);

    // Ctrl+Return: Start; during the run Ctrl+O does nothing.
    ChooseOutputFolder(w);
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(w->IsConverting() || !w.dialogs.messages.empty());
    const size_t dialogs = w.dialogs.fileDialogs.size();
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.dialogs.fileDialogs.size(), dialogs);
    // F1: the help, also during a run.
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(urls.opened.size(), 1);
    QCOMPARE(urls.opened[0].fileName(), "help.html");
    QVERIFY(WaitForMessage(w, kAllDone));

    // Ctrl+Q: Exit.
    QTimer::singleShot(0, window,
                       [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(10'000);
    QCOMPARE(QApplication::exec(), 0);
  }

  void helpAndAboutDuringARun() {
    WindowUnderTest w;
    w.AddFiles({longClip_});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    for (const char* menu : {"MenuHelp", "MenuView"})
      QVERIFY2(Child<QMenu>(*w, menu).menuAction()->isEnabled(), menu);
    for (const char* entry : {"MenuHelpFile", "MenuWebSite", "MenuAbout", "MenuLog"})
      QVERIFY2(Child<QAction>(*w, entry).isEnabled(), entry);
    for (const char* entry : {"MenuAddFiles", "MenuAddFolder", "MenuConvert", "MenuExit",
                              "MenuSetOptions", "MenuOpenOutputFolder"})
      QVERIFY2(!Child<QAction>(*w, entry).isEnabled(), entry);
    Child<QAction>(*w, "MenuAbout").trigger();
    QVERIFY(w->About().isVisible());
    w->About().accept();
    QVERIFY(w->IsConverting());
    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    for (const char* entry : {"MenuAddFiles", "MenuConvert", "MenuSetOptions"})
      QVERIFY2(Child<QAction>(*w, entry).isEnabled(), entry);
  }

  // The window grows, its list and preview with it, never below the designer's layout,
  // and opens again at the size and place it had.
  void aWindowThatGrowsAndRemembers() {
    WindowUnderTest w;
    const QSize smallest = w->size();
    auto& list = w.Control<QTableView>("ListView1");
    QWidget& surface = w.Control<QWidget>("VideoWindow1");
    const QRect listBefore = list.geometry();
    const QRect videoGroup = w.Control<QWidget>("GroupVideo").geometry();

    w->resize(smallest + QSize(40, 30));
    QTRY_COMPARE(w->size(), smallest + QSize(40, 30));
    QCOMPARE(list.width(), listBefore.width() + 40);
    QCOMPARE(list.height(), listBefore.height() + 15);
    QCOMPARE(w.Control<QWidget>("GroupVideo").geometry(), videoGroup.translated(0, 15));
    QCOMPARE(surface.size(), QSize(170 + 40, 141 + 15));
    QCOMPARE(list.columnWidth(0), 310 + 40);
    QCOMPARE(w.Control<QWidget>("GroupVideo").size(), videoGroup.size());

    w->resize(smallest - QSize(100, 100));
    QCOMPARE(w->size(), smallest);
    QCOMPARE(surface.size(), QSize(170, 141));

    w->resize(smallest + QSize(20, 10));
    w->move(12, 25);
    const QRect placed = w->geometry();
    QVERIFY(w->close());
    w.window = OpenMainWindow(w.dialogs);
    QCOMPARE(w->geometry(), placed);
  }

  // A typed folder is checked at Start like a chosen one; with the option on, outputs go
  // next to their sources.
  void theOutputFolder() {
    QTemporaryDir sources;
    const QString source = sources.filePath("film.avi");
    QVERIFY(QFile::copy(Path(Fixture::Avi), source));
    const QString typed = media_.FilePath("typed out");
    QDir().mkpath(typed);
    WindowUnderTest w;
    w.AddFiles({source});
    auto& field = w.Control<QLineEdit>("EditOutputFolder");
    field.setFocus();
    QTest::keyClicks(&field, media_.FilePath("missing"));
    QCOMPARE(QString::fromStdString(w->Settings().OutputFolder), media_.FilePath("missing"));
    w.Click("ButtonConvert");
    QVERIFY(w.dialogs.Texts().back().startsWith("The output folder \"" +
                                                media_.FilePath("missing") + "\""));
    field.clear();
    QTest::keyClicks(&field, typed);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    QVERIFY(QFile::exists(QDir(typed).filePath("film.flv")));

    w.Control<QCheckBox>("CheckBoxNextToSource").setChecked(true);
    QVERIFY(w->Settings().SaveNextToSource);
    field.clear();  // not needed beside the sources
    QTest::keyClicks(&field, " ");
    w.Click("ButtonConvert");
    QVERIFY(QTest::qWaitFor([&] { return w.dialogs.Texts().count(kAllDone) == 2; },
                            kConversionTimeoutMs));
    QVERIFY(QFile::exists(sources.filePath("film.flv")));
    QVERIFY(QFile::exists(source));

    // The option is kept.
    QVERIFY(w->close());
    w.window = OpenMainWindow(w.dialogs);
    QVERIFY(w.Control<QCheckBox>("CheckBoxNextToSource").isChecked());
  }

  // The list, its check marks and outcomes come back at the next start; Start then
  // converts what is left.
  void theQueueIsKept() {
    WindowUnderTest w;
    const QString folder = ChooseOutputFolder(w);
    w.AddFiles({Path(Fixture::Avi), junk_, Path(Fixture::Mp3), Path(Fixture::Wav)});
    w->List().SetChecked(3, false);
    w->List().SetChecked(2, false);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    w->List().SetChecked(2, true);
    // Kept as it changes: nothing needs the window to close, as after a crash.
    QTest::qWait(700);
    w.window = OpenMainWindow(w.dialogs);

    QCOMPARE(w.Rows(), 4);
    const char* progress[] = {"Done", "Fail", "", ""};
    const bool checked[] = {true, true, true, false};
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(Progress(w, row), progress[row]);
      QCOMPARE(w->List().At(row).Checked, checked[row]);
    }
    QCOMPARE(w.Cell(0, ViewColumn(Column::VideoSize)), "320x240");
    QCOMPARE(w.Cell(2, ViewColumn(Column::Duration)), "00:00:02");
    QAbstractItemModel& model = *w.Control<QTableView>("ListView1").model();
    QVERIFY(model.data(model.index(1, 0), Qt::ToolTipRole).toString().contains("Unknown format"));

    // The settings of a session that never closed are not kept: the folder is chosen again.
    w.dialogs.messages.clear();
    w.dialogs.fileAnswers.push_back({folder});
    w.Click("ButtonBrowseForFolder");
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(w.dialogs.messages.back().detail, "1 done, 1 failed, 0 stopped");
    QCOMPARE(Progress(w, 0), "Done");
    QCOMPARE(Progress(w, 2), "Done");
    QVERIFY(!QFile::exists(QDir(folder).filePath("clip-1.flv")));
  }

  // File > Exit closes nothing, yet the list as it was at the end is kept.
  void exitKeepsTheLastChange() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi)});
    QTimer::singleShot(0, &Child<QAction>(*w, "MenuExit"), &QAction::trigger);
    QCOMPARE(QApplication::exec(), 0);
    w.window.reset();  // as the program's end does
    w.window = OpenMainWindow(w.dialogs);
    QCOMPARE(w.Rows(), 1);
    QCOMPARE(w.Cell(0, 0), Path(Fixture::Avi));
  }

  // What a done entry made, in the desktop's programs.
  void openingWhatWasConverted() {
    UrlRecorder urls;
    WindowUnderTest w;
    const QString folder = ChooseOutputFolder(w);
    w.AddFiles({Path(Fixture::Avi), junk_});
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));

    auto& list = w.Control<QTableView>("ListView1");
    auto& popup = Child<QMenu>(*w, "PopupListView1");
    list.selectRow(1);
    emit list.customContextMenuRequested(QPoint(10, 10));
    QVERIFY(!Child<QAction>(popup, "PopupOpenFolder").isVisible());
    QVERIFY(!Child<QAction>(popup, "PopupPlayOutput").isVisible());
    popup.hide();
    list.selectRow(0);
    emit list.customContextMenuRequested(QPoint(10, 10));
    QVERIFY(Child<QAction>(popup, "PopupOpenFolder").isVisible());
    QVERIFY(Child<QAction>(popup, "PopupPlayOutput").isVisible());
    popup.hide();
    Child<QAction>(popup, "PopupOpenFolder").trigger();
    Child<QAction>(popup, "PopupPlayOutput").trigger();
    Child<QAction>(*w, "MenuOpenOutputFolder").trigger();
    QCOMPARE(urls.opened, QList<QUrl>({QUrl::fromLocalFile(folder),
                                       QUrl::fromLocalFile(QDir(folder).filePath("clip.flv")),
                                       QUrl::fromLocalFile(folder)}));
  }
};

QTEST_MAIN(DesktopHabitsTest)
#include "DesktopHabitsTest.moc"
