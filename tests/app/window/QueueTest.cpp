// The queue as the user edits it: entries moved with the keys, files listed once, marks
// that stay through adding and format changes, failed entries retried, done ones removed.

#include <QAction>
#include <QComboBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "tests/app/window/WindowTestMedia.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

const QString kAllDone = "All Conversions Completed";

QString Path(Fixture fixture) { return QString::fromStdString(FixturePath(fixture).string()); }

QStringList Captions(WindowUnderTest& w) {
  QStringList captions;
  for (int row = 0; row < w.Rows(); ++row) captions.append(w.Cell(row, 0));
  return captions;
}

QStringList Texts(WindowUnderTest& w, Column column) {
  QStringList texts;
  for (int row = 0; row < w.Rows(); ++row) texts.append(w.Cell(row, ViewColumn(column)));
  return texts;
}

}  // namespace

class QueueTest : public QObject {
  Q_OBJECT

  WindowTestMedia media_;

 private slots:
  void initTestCase() { QVERIFY(media_.Make()); }

  // Ctrl+Up and Ctrl+Down move the selected entry, which stays selected; at the ends of
  // the list it stays where it is.
  void theKeysMoveTheSelectedEntry() {
    const QString a = Path(Fixture::Avi), b = Path(Fixture::Mp3), c = Path(Fixture::Wav);
    const struct {
      int selected;
      Qt::Key key;
      QStringList order;
      int selectedAfter;
    } cases[] = {
        {0, Qt::Key_Down, {b, a, c}, 1},
        {2, Qt::Key_Up, {a, c, b}, 1},
        {0, Qt::Key_Up, {a, b, c}, 0},
        {2, Qt::Key_Down, {a, b, c}, 2},
    };
    for (const auto& test : cases) {
      WindowUnderTest w;
      w.AddFiles({a, b, c});
      auto& view = w.Control<QTableView>("ListView1");
      view.setFocus();
      view.selectRow(test.selected);
      QTest::keyClick(&view, test.key, Qt::ControlModifier);
      QCOMPARE(Captions(w), test.order);
      QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), test.selectedAfter);
      QCOMPARE(w->List().At(test.selectedAfter).Caption,
               test.order[test.selectedAfter].toStdString());
    }
  }

  // A file already listed, or chosen twice at once, is listed once; the status bar says so.
  void aFileIsListedOnce() {
    WindowUnderTest w;
    const QString a = Path(Fixture::Avi), b = Path(Fixture::Mp3);
    w.AddFiles({a, b, b});
    QCOMPARE(Captions(w), QStringList({a, b}));
    QCOMPARE(w->statusBar()->currentMessage(), "1 file is already in the list.");
    w.AddFiles({b, a, Path(Fixture::Wav)});
    QCOMPARE(w.Rows(), 3);
    QCOMPARE(w->statusBar()->currentMessage(), "2 files are already in the list.");
  }

  // Marks stay: adding keeps Fail, a format change keeps Done with the format converted
  // to. Retry Failed converts the failed entries again, checked or not; Remove Done takes
  // the entries done for the format chosen.
  void failedEntriesAreRetriedAndDoneOnesRemoved() {
    WindowUnderTest w;
    const QString avi = Path(Fixture::Avi), junk = media_.Junk();
    w.AddFiles({avi, junk});
    media_.ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(Texts(w, Column::Progress), QStringList({"Done", "Fail"}));

    w.AddFiles({Path(Fixture::Mp3)});
    QCOMPARE(Texts(w, Column::Progress), QStringList({"Done", "Fail", ""}));

    auto& formats = w.Control<QComboBox>("ComboOutputFormat");
    formats.setCurrentIndex(formats.findText("MP4 - MPEG4 Video (*.mp4)"));
    QCOMPARE(Texts(w, Column::Progress), QStringList({"Done", "Fail", ""}));
    QCOMPARE(Texts(w, Column::Output), QStringList({"FLV", "MP4", "MP4"}));
    auto& popup = Child<QAction>(*w, "PopupRemoveDone");
    popup.trigger();
    QCOMPARE(w.Rows(), 3);  // done for another format

    formats.setCurrentIndex(formats.findText("FLV - Flash Flv Video (*.flv)"));
    QCOMPARE(Texts(w, Column::Output), QStringList({"FLV", "FLV", "FLV"}));
    popup.trigger();
    QCOMPARE(Captions(w), QStringList({junk, Path(Fixture::Mp3)}));

    // With every entry unchecked, Retry Failed checks the failed one again.
    Child<QAction>(*w, "PopupUncheckAll").trigger();
    w.dialogs.messages.clear();
    Child<QAction>(*w, "PopupRetryFailed").trigger();
    QVERIFY(WaitForMessage(w, kAllDone));
    QVERIFY(w->List().At(0).Checked);
    QCOMPARE(Texts(w, Column::Progress), QStringList({"Fail", ""}));
  }
};

QTEST_MAIN(QueueTest)
#include "QueueTest.moc"
