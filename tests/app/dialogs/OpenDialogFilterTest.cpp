// The open dialog's filter: its text, and what QFileDialog makes of it.

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/dialogs/OpenDialogFilter.h"
#include "tests/app/window/WindowTestSupport.h"

// Checks the open dialog's filter at three levels: the exact text, its conversion into QFileDialog
// name filters, and what a real widget-based dialog lists and returns with those filters.
class OpenDialogFilterTest : public QObject {
  Q_OBJECT

  // The file dialog keeps its state in the user's settings.
  PrivateSettings settings_;

 private slots:
  // The expected text keeps the irregular spaces after some semicolons and the trailing "|", so
  // any change to the text shows up here.
  void filterText() {
    const std::string expected =
        "All Supported Files|"
        "*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; *.qt; *.m4v;*.3gp;"
        "*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; *.dat;*.cda;"
        "*.dv; *.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv;"
        "*.mkv;*.mka;*.webm;*.ts;*.m2ts;*.mts;*.m2v;*.ogv;*.oga;*.opus;*.flac;*.f4v;*.3gpp;"
        "*.aif;*.caf;*.wv;*.mxf|"
        "3GPP Files (*.3gp)|*.3gp|"
        "3GPP2 Files (*.3g2)|*.3g2|"
        "AAC Files (*.aac)|*.aac|"
        "AC3 Files (*.ac3)|*.ac3|"
        "Audio CD Files (*.cda)|*.cda|"
        "AVI Files (*.avi)|*.avi|"
        "DV Video Files (*.dv, *.dif)|*.dv;*.dif|"
        "DVD VOB Files (*.vob)|*.vob|"
        "GIF Animated Files (*.gif)|*.gif|"
        "Macromedia Flash Files (*.flv, *.swf)|*.flv; *.swf|"
        "Monkey Audio Files (*.ape, *.cue)|*.ape;*.cue|"
        "MJpeg Video Files (*.mjpg, *.mjpeg)|*.mjpg; *.mjpeg|"
        "MP2 Files (*.mp2)|*.mp2|"
        "MP3 Files (*.mp3)|*.mp3|"
        "MPEG Files (*.mpeg, *.mpg, *.mpa, *.m1v, *.mv2)|*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2|"
        "MPEG-4 Files (*.mp4)|*.mp4|"
        "MPEG-4 Audio Files (*.m4a, *.mp4)|*.m4a; *.mp4|"
        "Ogg Vorbis Files (*.ogg)|*.ogg|"
        "RealMedia Files (*.rm, *.rmvb, *.ram, *.ra)|*.rm; *.rmvb; *.ram; *.ra|"
        "QuickTime Files (*.mov, *.qt, *.m4v)|*.mov; *.qt; *.m4v|"
        "VCD DAT Files (*.dat)|*.dat|"
        "WAV Files (*.wav, *.au, *.aiff)|*.wav; *.au; *.aiff|"
        "Windows Media Files(*.wma, *.wmv, *.asf, *.asx)|*.wma;*.wmv;*.asf;*.asx|"
        "All Files (*)|*|";
    // The comparison is done on QString because QTest prints both QString values on failure.
    QCOMPARE(QString::fromStdString(OpenDialogFilterText()), QString::fromStdString(expected));
  }

  // The cases show the conversion rules. A description needs a following pattern part, or nothing
  // is produced. Patterns are always appended in parentheses, even when the description already
  // lists them. Semicolons, with or without spaces, become single spaces. An empty pattern part
  // gives "()".
  void dialogFilters() {
    const struct {
      const char* text;
      QStringList filters;
    } cases[] = {
        {"", {}},
        {"Lone description", {}},
        {"A (*.a)|*.a|", {"A (*.a) (*.a)"}},
        {"Flash|*.flv; *.swf|Dv|*.dv;*.dif|", {"Flash (*.flv *.swf)", "Dv (*.dv *.dif)"}},
        {"Empty||", {"Empty ()"}},
    };
    for (const auto& c : cases) QCOMPARE(DialogNameFilters(c.text), c.filters);

    const QStringList filters = DialogNameFilters(OpenDialogFilterText());
    // The text holds 25 description|patterns pairs, and the trailing "|" adds no filter. Counting
    // from "All Supported Files" at index 0 puts Flash at 10, Windows Media at 23 and "All Files"
    // at 24.
    QCOMPARE(filters.size(), 25);
    QCOMPARE(filters[10], "Macromedia Flash Files (*.flv, *.swf) (*.flv *.swf)");
    // The description's missing space before "(" is carried through unchanged.
    QCOMPARE(filters[23],
             "Windows Media Files(*.wma, *.wmv, *.asf, *.asx) (*.wma *.wmv *.asf *.asx)");
    QCOMPARE(filters[24], "All Files (*) (*)");
  }

  // The dialog reads the patterns of each filter: a folder shows the files they match.
  void dialogShowsTheMatchingFiles() {
    QTemporaryDir folder;
    // f.txt is matched only by "All Files". The expected results for h.WEBM show that the patterns
    // match regardless of case.
    for (const char* name :
         {"a.flv", "b.swf", "c.avi", "d.wav", "e.aiff", "f.txt", "g.mkv", "h.WEBM"})
      QVERIFY(QFile(QDir(folder.path()).filePath(name)).open(QIODevice::WriteOnly));
    const QStringList filters = DialogNameFilters(OpenDialogFilterText());
    const struct {
      int filter;
      QStringList shown;
    } cases[] = {
        {0, {"a.flv", "b.swf", "c.avi", "d.wav", "e.aiff", "g.mkv", "h.WEBM"}},
        {10, {"a.flv", "b.swf"}},
        {22, {"d.wav", "e.aiff"}},
        {24, {"a.flv", "b.swf", "c.avi", "d.wav", "e.aiff", "f.txt", "g.mkv", "h.WEBM"}},
    };
    for (const auto& c : cases) {
      QFileDialog dialog;
      // Only the widget-based dialog has the "listView" child looked up below.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      dialog.setNameFilters(filters);
      dialog.setDirectory(folder.path());
      dialog.selectNameFilter(filters[c.filter]);
      auto* list = dialog.findChild<QListView*>("listView");
      QVERIFY(list != nullptr);
      QAbstractItemModel* model = list->model();
      const QModelIndex root = list->rootIndex();
      QStringList shown;
      // The folder is listed asynchronously. The test first waits for any rows and then for the
      // filtered count, since both can lag behind setDirectory and selectNameFilter.
      QTRY_VERIFY(model->rowCount(root) > 0);
      QTRY_COMPARE(model->rowCount(root), c.shown.size());
      for (int row = 0; row < model->rowCount(root); ++row)
        shown.append(model->index(row, 0, root).data().toString());
      // The model's row order is not relied on, and the expected lists are written already sorted.
      shown.sort();
      QCOMPARE(shown, c.shown);
    }
  }

  // Names typed into the dialog count whether the filter shows them or not; Qt's dialog
  // on its own returns only the shown ones.
  void typedNamesTheFilterHidesAreChosen() {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The space in "take two.mkv" checks that quoted names are split as whole names.
    for (const char* name : {"clip.avi", "notes.txt", "take two.mkv"})
      QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
    const QStringList filters = DialogNameFilters(OpenDialogFilterText());
    const struct {
      const char* typed;
      int filter;
      QStringList chosen;
    } cases[] = {
        {R"("clip.avi" "notes.txt")", 0, {dir.filePath("clip.avi"), dir.filePath("notes.txt")}},
        {R"("notes.txt" "take two.mkv" "gone.avi")",
         0,
         {dir.filePath("notes.txt"), dir.filePath("take two.mkv")}},
        {"notes.txt", 6, {dir.filePath("notes.txt")}},
    };
    for (const auto& c : cases) {
      QFileDialog dialog;
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      PrepareOpenDialog(dialog);
      dialog.selectNameFilter(filters[c.filter]);
      dialog.setDirectory(folder.path());
      // A zero-delay timer runs only once an event loop turns, which here happens while
      // desktop.Answer has the dialog open.
      QTimer::singleShot(0, &dialog, [&] {
        // Typed once the folder is listed, as a user would, so the dialog selects the
        // names it shows.
        auto* list = dialog.findChild<QListView*>("listView");
        // If the listing or activation never happens, only a warning is printed. The comparison at
        // the end decides the test.
        if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }))
          qWarning("the folder is not listed");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        // The user types into the field, which has the focus meanwhile.
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the dialog is not active");
        name->setFocus();
        // Put in whole: typed a key at a time, the completer's guesses get in the way.
        name->setText(c.typed);
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
      });
      DesktopDialogs desktop;
      // A dialog that refuses the names is not left open.
      QTimer::singleShot(10'000, &dialog, &QDialog::reject);
      QCOMPARE(desktop.Answer(dialog), c.chosen);
    }
  }
};

// The test's own main: it creates the application object and runs every private slot as a test.
QTEST_MAIN(OpenDialogFilterTest)
#include "OpenDialogFilterTest.moc"
