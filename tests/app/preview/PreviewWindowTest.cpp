// The preview player in the main window: what the list, Start and a conversion do to it.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/preview/PreviewPanel.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

// initTestCase writes two 20-second clips once into scratch_, which lives as long as this object;
// every slot then builds its own window over them.
class PreviewWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir scratch_;
  QString first_, second_;

  static PreviewGraph& Graph(WindowUnderTest& w) { return w->Preview().Graph(); }
  static bool PlayingPast(WindowUnderTest& w, int64_t ms) {
    // qWaitFor keeps processing Qt events while it polls, for up to 10 s, so the player's reports
    // are handled without PumpUntil.
    return QTest::qWaitFor([&] { return Graph(w).Loaded() && Graph(w).PositionMs() > ms; }, 10000);
  }
  // Triggers the list's popup Play action, found by its object name.
  static void PlaySelected(WindowUnderTest& w) { w->findChild<QAction*>("PopupPlay")->trigger(); }

 private slots:
  void initTestCase() {
    QVERIFY(scratch_.isValid());
    for (QString* clip : {&first_, &second_}) {
      // The pointer comparison picks the file name for each of the two members.
      ClipSpec spec{.fileName = clip == &first_ ? "first.avi" : "second.avi"};
      spec.seconds = 20;
      *clip = QString::fromStdString(WriteClip(spec, scratch_.path().toStdString()).string());
    }
  }

  void theListChoosesWhatPlays() {
    WindowUnderTest w;
    w.AddFiles({first_, second_});
    auto& list = w.Control<QTableView>("ListView1");
    list.selectRow(0);
    PlaySelected(w);
    QVERIFY(PlayingPast(w, 200));
    QCOMPARE(w->Preview().Controller().PlayingFile(), first_.toStdString());

    w.Click("ButtonPause");
    QVERIFY(w->Preview().Controller().PreviewPaused());
    list.selectRow(0);  // the loaded entry: nothing changes
    QVERIFY(Graph(w).Loaded());
    list.selectRow(1);
    // Selecting another row clears the pause and unloads the file, as the controller's
    // EntrySelected does.
    QVERIFY(!w->Preview().Controller().PreviewPaused());
    QVERIFY(QTest::qWaitFor([&] { return !Graph(w).Loaded(); }, 5000));
    w.Click("ButtonPlay");
    QVERIFY(PlayingPast(w, 200));
    QCOMPARE(w->Preview().Controller().PlayingFile(), second_.toStdString());
  }

  // Adding files stops the playback; the player stays, and its hints stay up as long as
  // the window's others.
  void addingStopsThePlaybackOnly() {
    WindowUnderTest w;
    w.AddFiles({first_});
    w.Control<QTableView>("ListView1").selectRow(0);
    w.Click("ButtonPlay");
    QVERIFY(PlayingPast(w, 200));
    w.Click("ButtonPause");
    w.AddFiles({second_});
    QVERIFY(Graph(w).Active());
    QVERIFY(!w->Preview().Controller().PreviewPaused());
    // Adding files unloads the file but leaves the graph active; only a conversion deactivates it.
    QVERIFY(QTest::qWaitFor([&] { return !Graph(w).Loaded(); }, 5000));
    w.Click("ButtonPlay");
    QVERIFY(PlayingPast(w, 100));

    for (const char* name :
         {"ButtonPlay", "ButtonPause", "ButtonStop", "ButtonVolume", "ButtonSnapshot"}) {
      auto& button = Child<QToolButton>(w->Preview(), name);
      QVERIFY2(!button.toolTip().isEmpty(), name);
      // Each of the five preview buttons must have a tooltip shown for 30000 ms.
      QCOMPARE(button.toolTipDuration(), 30000);
    }
  }

  void aConversionStopsThePreviewAndLocksIt() {
    WindowUnderTest w;
    w.AddFiles({first_});
    const QString folder = scratch_.filePath("out");
    QDir().mkpath(folder);
    // The chooser's answer is queued before the click that opens it.
    w.dialogs.fileAnswers.push_back({folder});
    w.Click("ButtonBrowseForFolder");
    w.Control<QTableView>("ListView1").selectRow(0);
    w.Click("ButtonPlay");
    QVERIFY(PlayingPast(w, 200));

    w.Click("ButtonConvert");
    // Start deactivates the graph itself, not only unloading the file.
    QVERIFY(!Graph(w).Active());
    QVERIFY(w->IsConverting());
    for (const char* button : {"ButtonPlay", "ButtonSnapshot", "ButtonPause", "ButtonStop"})
      w.Click(button);
    QVERIFY(!Graph(w).Active());
    QVERIFY(!w->Preview().Controller().PreviewPaused());
    // The speaker menu still works.
    w->Preview().findChild<QMenu*>("PopupMenuSpeaker")->actions().at(1)->trigger();

    // The queued true answers the confirmation asked when the conversion is stopped.
    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    QVERIFY(QTest::qWaitFor([&] { return !w->IsConverting(); }, kConversionTimeoutMs));
    w.Click("ButtonPlay");
    QVERIFY(PlayingPast(w, 100));

    // A snapshot lands in the output folder, and playback goes on.
    w.Click("ButtonSnapshot");
    // The snapshot is named after the clip's stem, so first.avi gives first.bmp.
    QVERIFY(QFile::exists(QDir(folder).filePath("first.bmp")));
    QVERIFY(!w->Preview().Controller().PreviewPaused());
  }
};

QTEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
