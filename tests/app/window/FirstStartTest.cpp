// A first start on a fresh account, as a newcomer meets it: no videos folder yet, no
// format chosen; and an output folder typed that is not there.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/window/WindowTestMedia.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

const QString kAllDone = "All Conversions Completed";

QString Path(Fixture fixture) { return QString::fromStdString(FixturePath(fixture).string()); }

// The desktop names `videos` the user's videos folder, as xdg-user-dirs does.
std::function<void(QSettings&)> VideosFolderAt(const QString& videos) {
  return [videos](QSettings&) {
    const QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
    QVERIFY(config.mkpath("."));
    QFile dirs(config.filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_VIDEOS_DIR=\"" + videos.toUtf8() + "\"\n");
  };
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT

  WindowTestMedia media_;

 private slots:
  void initTestCase() { QVERIFY(media_.Make()); }

  // Add a file, Start: the videos folder is made and the file converts into it as H.264,
  // which then heads the format list's recent ones, also after a restart.
  void theFirstStartConvertsIntoAMadeVideosFolder() {
    QTemporaryDir home;
    const QString videos = home.filePath("Videos");
    WindowUnderTest w(VideosFolderAt(videos));
    QComboBox& formats = w.Control<QComboBox>("ComboOutputFormat");
    QCOMPARE(formats.currentText(), "MP4 - H.264 Video (*.mp4)");
    QCOMPARE(formats.itemText(0), "FLV - Flash Flv Video (*.flv)");
    QVERIFY(!QFileInfo::exists(videos));

    w.AddFiles({Path(Fixture::Avi)});
    QCOMPARE(w.Cell(0, ViewColumn(Column::Output)), "MP4");
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(w.dialogs.messages.size(), 1u);  // no question, no complaint
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "Done");
    const MediaFacts facts = ReadMediaFacts(videos.toStdString() + "/clip.mp4");
    QCOMPARE(facts.video, AV_CODEC_ID_H264);

    // The run's format heads the list, under a heading that cannot be chosen.
    QCOMPARE(formats.itemText(0), "Recently Used");
    QCOMPARE(formats.itemText(1), "MP4 - H.264 Video (*.mp4)");
    QCOMPARE(formats.currentIndex(), 1);
    QCOMPARE(formats.itemText(2), "FLV - Flash Flv Video (*.flv)");
    QVERIFY(w->close());
    w.window = OpenMainWindow(w.dialogs);
    QComboBox& again = w.Control<QComboBox>("ComboOutputFormat");
    QCOMPARE(again.itemText(1), "MP4 - H.264 Video (*.mp4)");
    QCOMPARE(again.currentText(), "MP4 - H.264 Video (*.mp4)");
  }

  // A folder typed that is not there: "Create" makes it (and what is above it) and the
  // run goes on; "Choose Another..." opens the folder chooser.
  void aTypedFolderIsMadeWhenTheUserSaysSo() {
    for (const bool create : {true, false}) {
      QTemporaryDir out;
      const QString typed = out.filePath("new/deeper");
      WindowUnderTest w;
      w.AddFiles({Path(Fixture::Avi)});
      QLineEdit& folder = w.Control<QLineEdit>("EditOutputFolder");
      folder.setFocus();
      QTest::keyClicks(&folder, typed);
      w.dialogs.confirmAnswers = {create};
      w.Click("ButtonConvert");
      const ShownMessage& question = w.dialogs.messages.at(0);
      QCOMPARE(question.caption, "Confirmation");
      QCOMPARE(question.text, "The output folder \"" + typed +
                                  "\" does not exist.\nCreate it, or choose another?");
      QCOMPARE(question.buttonTexts, QStringList({"Create", "Choose Another..."}));
      QCOMPARE(QFileInfo(typed).isDir(), create);
      if (create) {
        QVERIFY(WaitForMessage(w, kAllDone));
        QVERIFY(QFileInfo::exists(typed + "/clip.flv"));
      } else {
        QCOMPARE(w.dialogs.fileDialogs.back().objectName, "FolderChooser");
        QCOMPARE(w.dialogs.messages.size(), 1u);
        QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
      }
    }
  }
};

QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
