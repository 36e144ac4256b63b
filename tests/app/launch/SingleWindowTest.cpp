// One window per user session, on a private session bus. The built program, started as
// another process, hands its files to the window of this test, which owns the
// application's name; then the whole program, started twice, does the same by itself.
// Without dbus-daemon the tests of the bus are skipped.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "app/launch/DisplayCheck.h"
#include "app/launch/IncomingFiles.h"
#include "app/launch/SingleWindow.h"
#include "app/launch/WindowArguments.h"
#include "filelist/QueueFile.h"
#include "tests/app/desktop/PrivateBus.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

PrivateBus bus;

// Long enough for the program to start in the sanitizer build.
constexpr int kStartTimeoutMs = 60'000;

// The built window program as a child process, on the test's bus and platform.
class Program {
 public:
  Program(const QStringList& args, const QString& folder,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process_.setProgram(FLAROVEX_WINDOW_PATH);
    process_.setArguments(args);
    process_.setWorkingDirectory(folder);
    process_.setProcessEnvironment(environment);
    process_.start();
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  // The exit status, or -1 while it runs or when it crashed. Handles this process's
  // events meanwhile: the program may be waiting for its answer on the bus.
  int Finish(int timeoutMs = kStartTimeoutMs) {
    (void)QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit)
      return -1;
    return process_.exitCode();
  }
  bool Running() const { return process_.state() == QProcess::Running; }
  QString Out() { return QString::fromUtf8(process_.readAllStandardOutput()); }
  QString Err() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QProcess process_;
};

// A home of its own for a program started by the test: its settings and its kept list.
struct ProgramHome {
  QTemporaryDir folder;
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    return environment;
  }
  // The program's list as it keeps it.
  std::vector<FileEntry> List() const {
    return LoadQueueFile(folder.filePath("data/Quenlo/Flarovex/queue").toStdString());
  }
  // True once the kept list holds `paths`, in that order, each probed.
  bool Lists(const QStringList& paths) const {
    const std::vector<FileEntry> entries = List();
    if (entries.size() != static_cast<size_t>(paths.size())) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (QString::fromStdString(entries[i].Caption) != paths[static_cast<qsizetype>(i)] ||
          entries[i].Text(Column::Duration).empty())
        return false;
    }
    return true;
  }
};

QString FixtureFile(Fixture fixture) {
  return QString::fromStdString(FixturePath(fixture).string());
}

}  // namespace

class SingleWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;

  // Writes a clip named `name` into the scratch folder; returns its path.
  QString Clip(const char* name) {
    ClipSpec spec{.fileName = name};
    return QString::fromStdString(WriteClip(spec, scratch_.path().toStdString()).string());
  }

 private slots:
  void commandLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");
    const QString here = QDir::currentPath();
    QTest::newRow("files, relative and absolute")
        << QStringList{"a.avi", "./sub/../b.mp4", "/x/c.mkv"} << false
        << QStringList{here + "/a.avi", here + "/b.mp4", "/x/c.mkv"} << "";
    QTest::newRow("new window") << QStringList{"--new-window", "a.avi"} << true
                                << QStringList{here + "/a.avi"} << "";
    QTest::newRow("after --, dashes are files")
        << QStringList{"--", "--new-window", "-"} << false
        << QStringList{here + "/--new-window", here + "/-"} << "";
    QTest::newRow("a lone dash is a file")
        << QStringList{"-"} << false << QStringList{here + "/-"} << "";
    QTest::newRow("unknown option") << QStringList{"a.avi", "--bogus", "--new-window"} << true
                                    << QStringList{here + "/a.avi"} << "unknown option --bogus";
  }
  void commandLines() {
    QFETCH(QStringList, args);
    std::vector<std::string> argv;
    for (const QString& arg : args) argv.push_back(arg.toStdString());
    const WindowArguments parsed = ParseWindowArguments(argv);
    QTEST(parsed.newWindow, "newWindow");
    QStringList files;
    for (const std::string& file : parsed.files) files.append(QString::fromStdString(file));
    QTEST(files, "files");
    QTEST(QString::fromStdString(parsed.error), "error");
  }

  // --version and --help answer without a display; a wrong command line says why.
  void answersWithoutAWindow() {
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    // A platform that cannot start here: the application object would end the program.
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    Program version({"--version"}, scratch_.path(), noDisplay);
    QCOMPARE(version.Finish(), 0);
    const QStringList lines = version.Out().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("flarovex ") + FLAROVEX_VERSION);
    QVERIFY2(lines[1].startsWith(QString("libavcodec %1.").arg(LIBAVCODEC_VERSION_MAJOR)),
             qPrintable(lines[1]));

    Program help({"--help"}, scratch_.path(), noDisplay);
    QCOMPARE(help.Finish(), 0);
    QVERIFY(help.Out().startsWith("usage: flarovex [--new-window] [FILE...]\n"));

    Program wrong({"--bogus"}, scratch_.path());
    QCOMPARE(wrong.Finish(), 2);
    QVERIFY(wrong.Err().contains("flarovex: unknown option --bogus\nusage: flarovex"));
  }

  // Without a display the program says so and names the batch mode, where Qt would end
  // it with "could not connect to display"; a platform that needs none is left to try.
  void noDisplayIsExplained() {
    const struct {
      const char* name;
      std::string platform, display, wayland;
      bool explained;
    } cases[] = {
        {"nothing set", "", "", "", true},
        {"X", "", ":0", "", false},
        {"Wayland", "", "", "wayland-0", false},
        {"xcb chosen, only Wayland", "xcb", "", "wayland-0", true},
        {"wayland chosen with options", "wayland:foo", "", "wayland-1", false},
        {"offscreen", "offscreen", "", "", false},
    };
    for (const auto& c : cases) {
      const auto message = NoDisplayMessage(c.platform, [&c](const char* name) {
        return std::string(name) == "DISPLAY"           ? c.display
               : std::string(name) == "WAYLAND_DISPLAY" ? c.wayland
                                                        : std::string();
      });
      QVERIFY2(message.has_value() == c.explained, c.name);
    }

    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      noDisplay.remove(name);
    Program program({}, scratch_.path(), noDisplay);
    QCOMPARE(program.Finish(), 1);
    const QString said = program.Err();
    QVERIFY2(said.startsWith("flarovex: the window needs a desktop session"), qPrintable(said));
    QVERIFY(said.contains("flarovex-cli --format NAME --out FOLDER FILE..."));
  }

  // A later start hands its files to the running window, named from its own current
  // folder, and brings the window to the front; without files it only does the latter.
  void aLaterStartHandsItsFilesToTheRunningWindow() {
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon to start a bus with");
    WindowUnderTest w;
    SingleWindow single;
    QCOMPARE(single.Claim({}), SingleWindow::Start::First);
    IncomingFiles incoming(*w, &single);
    QWidget elsewhere;
    const auto moveAway = [&] {
      elsewhere.show();
      elsewhere.activateWindow();
      return QTest::qWaitForWindowActive(&elsewhere);
    };
    QVERIFY(moveAway());

    const QString clip = Clip("handed.avi");
    Program later({"handed.avi"}, scratch_.path());
    QCOMPARE(later.Finish(), 0);
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QVERIFY(QTest::qWaitFor([&] { return w->List().Count() == 1; }, kStartTimeoutMs));
    QCOMPARE(QString::fromStdString(w->List().At(0).Caption), clip);
    QCOMPARE(w.Cell(0, ViewColumn(Column::Duration)), "00:00:02");

    QVERIFY(moveAway());
    Program bare({}, scratch_.path());
    QCOMPARE(bare.Finish(), 0);
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QCOMPARE(w->List().Count(), 1);
  }

  // Files handed over while a run is under way come into the list once it is over.
  void filesWaitForTheRunToEnd() {
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon to start a bus with");
    WindowUnderTest w;
    SingleWindow single;
    QCOMPARE(single.Claim({}), SingleWindow::Start::First);
    IncomingFiles incoming(*w, &single);
    // Long enough to be under way still when the file comes, in the sanitizer build too.
    ClipSpec longSpec{.fileName = "long.avi"};
    longSpec.seconds = 300;
    const QString longClip =
        QString::fromStdString(WriteClip(longSpec, scratch_.path().toStdString()).string());
    w.AddFiles({longClip});
    w.dialogs.fileAnswers.push_back({scratch_.path()});
    w.Click("ButtonBrowseForFolder");
    w.Click("ButtonConvert");
    QVERIFY(w->IsConverting());

    Program later({FixtureFile(Fixture::Mp3)}, scratch_.path());
    QCOMPARE(later.Finish(), 0);
    QTRY_COMPARE(incoming.Waiting(), size_t{1});
    QTest::qWait(500);
    QVERIFY(w->IsConverting());
    QCOMPARE(w->List().Count(), 1);

    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    QVERIFY(QTest::qWaitFor([&] { return w->List().Count() == 2; }, kConversionTimeoutMs));
    QCOMPARE(QString::fromStdString(w->List().At(1).Caption), FixtureFile(Fixture::Mp3));
    QCOMPARE(incoming.Waiting(), size_t{0});
  }

  // The whole program: the first start lists its file, a second start's file joins it
  // in the first one's window, and --new-window opens a window of its own.
  void theProgramKeepsOneWindow() {
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon to start a bus with");
    const QString one = FixtureFile(Fixture::Avi), two = FixtureFile(Fixture::Mp4);
    ProgramHome home;
    Program first({one}, scratch_.path(), home.Environment());
    QVERIFY2(QTest::qWaitFor([&] { return home.Lists({one}); }, kStartTimeoutMs),
             qPrintable(first.Err()));

    Program second({two}, scratch_.path(), home.Environment());
    QCOMPARE(second.Finish(), 0);
    QVERIFY(QTest::qWaitFor([&] { return home.Lists({one, two}); }, kStartTimeoutMs));

    ProgramHome otherHome;
    Program another({"--new-window", two}, scratch_.path(), otherHome.Environment());
    QVERIFY(QTest::qWaitFor([&] { return otherHome.Lists({two}); }, kStartTimeoutMs));
    QVERIFY(another.Running());
    QVERIFY(home.Lists({one, two}));
    QVERIFY(first.Running());
  }
};

int main(int argc, char** argv) {
  bus.Start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SingleWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SingleWindowTest.moc"
