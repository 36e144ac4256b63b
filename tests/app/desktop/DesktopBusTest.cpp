// The window and the desktop's services on D-Bus: the notification at the end of a run
// and the sleep inhibitor while converting. A private bus daemon stands for both the
// session and the system bus, with the services answering from this test; without
// dbus-daemon the tests are skipped.

#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

#include "app/desktop/SleepInhibitor.h"
#include "tests/app/desktop/PrivateBus.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

constexpr const char* kServices = "desktop-services";

PrivateBus bus;

}  // namespace

// The desktop's notification service, as far as the window uses it.
class Notifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct Shown {
    QString app, summary, body;
  };
  QList<Shown> shown;
 public slots:
  uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    shown.append({app, summary, body});
    return static_cast<uint>(shown.size());
  }
};

// The login manager's inhibitors: each one lasts while its descriptor is open somewhere.
class LoginManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  struct Inhibitor {
    QString what, who, why, mode;
    int readEnd;  // sees the end of the descriptor's last copy
  };
  QList<Inhibitor> taken;
  ~LoginManager() override {
    for (const Inhibitor& inhibitor : taken) close(inhibitor.readEnd);
  }
  // True while some copy of the inhibitor's descriptor is open.
  static bool Held(const Inhibitor& inhibitor) {
    pollfd end{inhibitor.readEnd, POLLIN, 0};
    return poll(&end, 1, 0) == 0;
  }
 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    taken.append({what, who, why, mode, ends[0]});
    QDBusUnixFileDescriptor descriptor(ends[1]);  // a copy of its own
    close(ends[1]);
    return descriptor;
  }
};

class DesktopBusTest : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;
  QString longClip_;
  Notifications notifications_;
  LoginManager login_;

  void Convert(WindowUnderTest& w, const QStringList& files) {
    const QString folder = scratch_.filePath(QString("out-%1").arg(++folders_));
    QDir().mkpath(folder);
    w.dialogs.fileAnswers.push_back(files);
    w.Click("ButtonAddFile");
    w.dialogs.fileAnswers.push_back({folder});
    w.Click("ButtonBrowseForFolder");
    w.Click("ButtonConvert");
  }
  int folders_ = 0;

 private slots:
  void initTestCase() {
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon to start a bus with");
    QDBusConnection services = QDBusConnection::connectToBus(bus.address, kServices);
    QVERIFY(services.isConnected());
    QVERIFY(services.registerService("org.freedesktop.Notifications"));
    QVERIFY(services.registerObject("/org/freedesktop/Notifications", &notifications_,
                                    QDBusConnection::ExportAllSlots));
    QVERIFY(services.registerService("org.freedesktop.login1"));
    QVERIFY(services.registerObject("/org/freedesktop/login1", &login_,
                                    QDBusConnection::ExportAllSlots));
    ClipSpec spec{.fileName = "long.avi"};
    spec.seconds = 30;
    longClip_ = QString::fromStdString(WriteClip(spec, scratch_.path().toStdString()).string());
  }

  void cleanupTestCase() { QDBusConnection::disconnectFromBus(kServices); }

  // The end of a run is told on the desktop when the window is not the one in use.
  void theEndIsNotifiedWhenTheWindowIsNotActive() {
    WindowUnderTest w;
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!w->isActiveWindow());
    Convert(w, {QString::fromStdString(FixturePath(Fixture::Avi).string())});
    QVERIFY(QTest::qWaitFor([&] { return !notifications_.shown.isEmpty(); }, kConversionTimeoutMs));
    QCOMPARE(notifications_.shown.size(), 1);
    QCOMPARE(notifications_.shown[0].app, "Flarovex");
    QCOMPARE(notifications_.shown[0].summary, "All Conversions Completed");
    QCOMPARE(notifications_.shown[0].body, "1 done, 0 failed, 0 stopped");

    // In use: the message box is enough.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    Convert(w, {QString::fromStdString(FixturePath(Fixture::Mp3).string())});
    QVERIFY(
        QTest::qWaitFor([&] { return w.dialogs.Texts().count("All Conversions Completed") == 2; },
                        kConversionTimeoutMs));
    QTest::qWait(300);
    QCOMPARE(notifications_.shown.size(), 1);
  }

  // While a run is under way the system does not suspend; the end lets it.
  void sleepIsInhibitedWhileConverting() {
    WindowUnderTest w;
    const qsizetype before = login_.taken.size();
    Convert(w, {longClip_});
    QVERIFY(QTest::qWaitFor([&] { return w->Inhibitor().Held(); }, 10'000));
    QCOMPARE(login_.taken.size(), before + 1);
    const LoginManager::Inhibitor& inhibitor = login_.taken.back();
    QCOMPARE(inhibitor.what, "sleep");
    QCOMPARE(inhibitor.who, "Flarovex");
    QCOMPARE(inhibitor.mode, "block");
    QVERIFY(!inhibitor.why.isEmpty());
    QVERIFY(LoginManager::Held(inhibitor));

    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    QVERIFY(!w->Inhibitor().Held());
    QVERIFY(QTest::qWaitFor([&] { return !LoginManager::Held(inhibitor); }, 5000));
  }

  // An inhibitor that arrives after the run ended is let go at once.
  void aLateInhibitorIsLetGo() {
    SleepInhibitor inhibitor;
    const qsizetype before = login_.taken.size();
    inhibitor.Take("Converting videos");
    inhibitor.Release();
    QVERIFY(QTest::qWaitFor([&] { return login_.taken.size() == before + 1; }, 5000));
    QTest::qWait(200);
    QVERIFY(!inhibitor.Held());
    QVERIFY(QTest::qWaitFor([&] { return !LoginManager::Held(login_.taken.back()); }, 5000));
  }
};

int main(int argc, char** argv) {
  bus.Start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  DesktopBusTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DesktopBusTest.moc"
