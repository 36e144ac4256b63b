// The main window driving real conversions of generated media.

#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/dialogs/OptionsDialog.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "tests/app/window/WindowTestMedia.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

// The text of the message the window shows once a run ends; the tests wait for it.
const QString kAllDone = "All Conversions Completed";

QString Path(Fixture fixture) { return QString::fromStdString(FixturePath(fixture).string()); }

}  // namespace

// Media is generated once in initTestCase and shared by all slots, while each slot makes its own
// window.
class WindowTest : public QObject {
  Q_OBJECT

  WindowTestMedia media_;
  QString junk_;      // a file no demuxer reads
  QString longClip_;  // converts for longer than the test takes between its steps

  // Returns the folder chosen, so a test can read its converted files from there.
  QString ChooseOutputFolder(WindowUnderTest& w) { return media_.ChooseOutputFolder(w); }
  // Polls the cell until it shows the text; a timeout returns false, so QVERIFY fails instead of
  // the test hanging.
  bool WaitForProgress(WindowUnderTest& w, int row, const QString& text) {
    return QTest::qWaitFor([&] { return w.Cell(row, ViewColumn(Column::Progress)) == text; },
                           kConversionTimeoutMs);
  }
 private slots:
  // A failure here stops the whole test case, since every slot needs the generated media.
  void initTestCase() {
    QVERIFY(media_.Make());
    junk_ = media_.Junk();
    longClip_ = media_.LongClip();
  }

  void addedFilesShowTheirFacts() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), junk_, Path(Fixture::Mp3), Path(Fixture::Avi)});

    // The first file dialog recorded is the one AddFiles opened.
    const ShownFileDialog& open = w.dialogs.fileDialogs.at(0);
    QCOMPARE(open.mode, QFileDialog::ExistingFiles);
    QVERIFY(open.nameFilters.value(0).startsWith("All Supported Files (*.avi *.mpeg"));
    QCOMPARE(open.nameFilters.size(), 25);

    // The same file again is listed once, and the status bar says so.
    QCOMPARE(w.Rows(), 3);
    // The second copy of the AVI is dropped, which gives 3 rows and a count of 1 duplicate.
    QCOMPARE(w->statusBar()->currentMessage(), "1 file is already in the list.");
    // Columns run caption, size, frame rate, duration, output, progress, frames: the junk entry
    // shows "Error" under Progress, and the MP3 shows a single space where video facts would be.
    const struct {
      int row;
      QStringList columns;  // the caption, then the six shown texts
    } expected[] = {
        {0, {Path(Fixture::Avi), "320x240", "25", "00:00:02", "FLV", "", ""}},
        {1, {junk_, "", "", "", "", "Error", ""}},
        {2, {Path(Fixture::Mp3), " ", " ", "00:00:02", "FLV", "", ""}},
    };
    for (const auto& entry : expected) {
      for (int column = 0; column < entry.columns.size(); ++column)
        QCOMPARE(w.Cell(entry.row, column), entry.columns[column]);
      // Every entry starts checked, even the one that could not be read.
      QVERIFY(w->List().At(entry.row).Checked);
    }
    // A file that cannot be read is marked in its row, not reported by a message box.
    QVERIFY(w.dialogs.messages.empty());

    // A cancelled dialog adds nothing.
    w.Click("ButtonAddFile");
    // With no answer queued for the dialog, it counts as cancelled and nothing is added.
    QCOMPARE(w.Rows(), 3);
  }

  // Between files the window handles clicks; the list commands wait for the adding.
  void addingTakesClicksBetweenFiles() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi)});
    ChooseOutputFolder(w);
    w.Control<QTableView>("ListView1").selectRow(0);
    bool clicked = false;
    // A zero-delay timer fires at the first event processing, which happens while AddFiles is
    // still loading; "clicked" is true only if fewer than 11 entries were listed by then.
    QTimer::singleShot(0, [&] {
      clicked = w->List().Count() < 11;
      for (const char* button : {"ButtonRemove", "ButtonClear", "ButtonConvert", "ButtonAddFile"})
        w.Click(button);
    });
    QStringList paths;
    // Distinct names for the same content, so none of the ten copies is dropped as a duplicate.
    for (int i = 0; i < 10; ++i) {
      paths.append(media_.FilePath(QString("sound%1.mp3").arg(i)));
      QFile::copy(Path(Fixture::Mp3), paths.back());
    }
    w.AddFiles(paths);
    QVERIFY(clicked);
    QCOMPARE(w.Rows(), 11);
    QVERIFY(w.dialogs.messages.empty());
    QCOMPARE(w.dialogs.fileDialogs.size(), 3u);  // two open dialogs and the folder chooser
    // Once adding ends, Convert is enabled again and the view redraws again.
    QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
    QVERIFY(w.Control<QTableView>("ListView1").updatesEnabled());
  }

  void convertsToFlv() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), Path(Fixture::Mp3)});
    const QString folder = ChooseOutputFolder(w);
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), folder);

    w.Click("ButtonConvert");
    // FLV is the format selected when the window starts.
    QVERIFY(w->Settings().model.ComboOutputFormat.Text().starts_with("FLV"));
    QVERIFY(!w.Control<QToolButton>("ButtonConvert").isEnabled());
    // The format list is locked while converting.
    QVERIFY(!w.Control<QComboBox>("ComboOutputFormat").isEnabled());
    // The log, the help and the about box stay at hand.
    for (QAction* entry : w->menuBar()->actions()) {
      const bool kept =
          entry->menu()->objectName() == "MenuHelp" || entry->menu()->objectName() == "MenuView";
      QCOMPARE(entry->isEnabled(), kept);
    }
    QVERIFY(w.Control<QToolButton>("ButtonStopConvert").isEnabled());
    // No folder chooser and no pop-up menu while converting.
    w.Click("ButtonBrowseForFolder");
    // The count stays at 2 (the open dialog and the folder chooser), so Browse opened nothing.
    QCOMPARE(w.dialogs.fileDialogs.size(), 2u);
    auto& view = w.Control<QTableView>("ListView1");
    auto& popup = Child<QMenu>(*w, "PopupListView1");
    // The signal is emitted directly, as a right click would emit it.
    emit view.customContextMenuRequested(QPoint(10, 10));
    QVERIFY(!popup.isVisible());

    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "Done");
    QCOMPARE(w.Cell(1, ViewColumn(Column::Progress)), "Done");
    const ShownMessage& done = w.dialogs.messages.back();
    QCOMPARE(done.caption, "Information");
    QCOMPARE(done.icon, QMessageBox::Information);
    QCOMPARE(done.buttons, QMessageBox::Ok);
    QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
    QVERIFY(w.Control<QComboBox>("ComboVideoSize").isEnabled());
    emit view.customContextMenuRequested(QPoint(10, 10));
    QVERIFY(popup.isVisible());
    popup.hide();
    // The per-file progress bar returns to 0 after the run.
    QCOMPARE(w.Control<QProgressBar>("ProgressBar1").value(), 0);
    QVERIFY(Child<QLabel>(*w, "StatusPanelSize").text().startsWith("File Size : "));

    // Each output is named after its source with the format's extension, so tone.mp3 becomes
    // tone.flv with MP3 audio.
    const MediaFacts video = ReadMediaFacts((folder + "/clip.flv").toStdString());
    QCOMPARE(video.container, "flv");
    QCOMPARE(video.video, AV_CODEC_ID_FLV1);
    QCOMPARE(video.audio, AV_CODEC_ID_MP3);
    QCOMPARE(ReadMediaFacts((folder + "/tone.flv").toStdString()).audio, AV_CODEC_ID_MP3);
  }

  // "Files converted at once": the first two start together, and each entry shows its own
  // progress and outcome.
  void severalFilesAtOnce() {
    WindowUnderTest w;
    // Index 2 means two files at once (index 0 is "Automatic").
    Child<QComboBox>(w->Options(), "ComboFilesAtOnce").setCurrentIndex(2);
    w.AddFiles({longClip_, Path(Fixture::Avi), junk_, Path(Fixture::Mp3)});
    const QString folder = ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    // Right after Start, two tasks run, and the third entry has not started yet.
    QCOMPARE(w->Component().TaskCount(), 2);
    QVERIFY(w->IsConverting());
    QCOMPARE(w.Cell(2, ViewColumn(Column::Progress)), "");

    QVERIFY(WaitForMessage(w, kAllDone));
    const QStringList outcomes = {"Done", "Done", "Fail", "Done"};
    for (int row = 0; row < 4; ++row)
      QCOMPARE(w.Cell(row, ViewColumn(Column::Progress)), outcomes[row]);
    // The summary counts 3 done, 1 failed (the junk file) and 0 stopped.
    QCOMPARE(w.dialogs.messages.back().detail, "3 done, 1 failed, 0 stopped");
    QCOMPARE(ReadMediaFacts((folder + "/long.flv").toStdString()).video, AV_CODEC_ID_FLV1);
    QCOMPARE(ReadMediaFacts((folder + "/tone.flv").toStdString()).audio, AV_CODEC_ID_MP3);
    QCOMPARE(w.Control<QProgressBar>("ProgressBar1").value(), 0);
  }

  // A FIFO waits for a writer: it is not added, and the window says why.
  void aFifoIsNotAdded() {
    WindowUnderTest w;
    const QString fifo = media_.FilePath("pipe.avi");
    // A FIFO with owner read and write permission is made in the media folder.
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    w.AddFiles({Path(Fixture::Avi), fifo, Path(Fixture::Mp3)});
    // Only the FIFO is refused; the files on either side of it are still added.
    QCOMPARE(w.Rows(), 2);
    QCOMPARE(w.Cell(1, 0), Path(Fixture::Mp3));
    QCOMPARE(w.dialogs.Texts(), QStringList{"These files were not added:\n" + fifo +
                                            ": not a regular file but a FIFO"});
    QCOMPARE(w.dialogs.messages.back().caption, "Information");
  }

  void stopAnsweredNoGoesOn() {
    WindowUnderTest w;
    w.AddFiles({longClip_});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");

    // The queued answer is No, which the stub returns to the confirmation.
    w.dialogs.confirmAnswers = {false};
    w.Click("ButtonStopSmall");
    const ShownMessage& question = w.dialogs.messages.at(0);
    QCOMPARE(question.text, "Stop all conversions?");
    QCOMPARE(question.caption, "Confirmation");
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // After No, Convert stays disabled because the run goes on.
    QVERIFY(!w.Control<QToolButton>("ButtonConvert").isEnabled());

    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "Done");
  }

  void stopAnsweredYesAborts() {
    WindowUnderTest w;
    w.AddFiles({longClip_, Path(Fixture::Avi)});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");

    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    // Convert is enabled again right after Yes, before the task reports its end.
    QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
    QVERIFY(WaitForProgress(w, 0, "Abort"));
    QTest::qWait(600);  // three timer intervals: nothing more may start
    // The second entry never starts.
    QCOMPARE(w.Cell(1, ViewColumn(Column::Progress)), "");
    QCOMPARE(w.dialogs.Texts(), QStringList{"Stop all conversions?"});
  }

  void startChecksTheListAndTheFolder() {
    WindowUnderTest w;
    w.Click("ButtonConvert");
    QCOMPARE(w.dialogs.Texts(), QStringList{"Please Add Files To Convert!"});
    QCOMPARE(w.dialogs.messages.back().icon, QMessageBox::Information);
    QCOMPARE(w.dialogs.messages.back().caption, "Information");

    w.AddFiles({junk_});
    w.Click("ButtonConvert");
    // A junk entry is enough to pass the list check; the folder check comes next.
    QCOMPARE(w.dialogs.Texts().back(), "Please select an output folder!");
    // Start empties the Progress column first.
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "");
    // The folder chooser opened and was cancelled.
    QCOMPARE(w.dialogs.fileDialogs.size(), 2u);
    const ShownFileDialog& chooser = w.dialogs.fileDialogs.back();
    QCOMPARE(chooser.title, "Choose the required output folder below :");
    QCOMPARE(chooser.mode, QFileDialog::Directory);
    QVERIFY(chooser.dirsOnly);
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), "");

    // A file where the folder should be: it cannot be made.
    const QString taken = media_.Junk();
    w->Settings().OutputFolder = taken.toStdString();
    w->ShowSettings();
    const QString chosen = media_.Folder();
    // The answer is taken by the folder chooser that Start opens after the message.
    w.dialogs.fileAnswers.push_back({chosen});
    w.Click("ButtonConvert");
    QCOMPARE(w.dialogs.Texts().back(),
             "The output folder \"" + taken +
                 "\"\n\rdoes not exist or has been deleted!\n\rPlease choose a new output folder.");
    QCOMPARE(w.dialogs.messages.back().buttons, QMessageBox::Ok);
    QCOMPARE(w.dialogs.fileDialogs.size(), 3u);
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), chosen);
    QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
    // The retry timer is not running, so no run has started.
    QVERIFY(!Child<QTimer>(*w, "TimerConvertAgain").isActive());
  }

  void uncheckedEntriesCompleteAtOnce() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), Path(Fixture::Avi)});
    ChooseOutputFolder(w);
    Child<QAction>(*w, "PopupUncheckAll").trigger();
    QVERIFY(!w->List().At(0).Checked);
    w.Click("ButtonConvert");
    QVERIFY(!w.Control<QToolButton>("ButtonConvert").isEnabled());
    QVERIFY(WaitForMessage(w, kAllDone));
    QVERIFY(w.Control<QToolButton>("ButtonConvert").isEnabled());
    // Unchecked entries keep an empty Progress cell; the run ends without converting them.
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "");
    QCOMPARE(w.Cell(1, ViewColumn(Column::Progress)), "");
  }

  void progressTexts() {
    WindowUnderTest w;
    w.AddFiles({longClip_});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    // The task's own reports stay out of the way while it is paused.
    w->Component().PauseConversion();
    QCoreApplication::processEvents();
    // OnProgress gives the handler the task calls; calling it directly feeds chosen numbers while
    // the real task is paused.
    const TProgressEvent report = w->Component().OnProgress();
    // Case 1: 3000 ms of 2000 shows 100% and the bar at 100, and frame -1 shows " ". Case 2: 500
    // of 2000 is 25%, and 1499400 bytes shows as 1499 KBytes.
    const struct {
      int frame, currentMs;
      int64_t size;
      int totalMs;
      const char* progress;
      const char* frames;
      const char* status;
      int position;
    } cases[] = {
        {-1, 3000, 1'500'000, 2000, "100%", " ", "File Size : 1500 KBytes", 100},
        {12, 500, 1'499'400, 2000, "25%", "12", "File Size : 1499 KBytes", 25},
    };
    for (const auto& c : cases) {
      report(0, c.frame, 25, c.currentMs, 2.0f, 300.0f, c.size, c.totalMs);
      QCoreApplication::processEvents();
      QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), c.progress);
      QCOMPARE(w.Cell(0, ViewColumn(Column::Frames)), c.frames);
      QCOMPARE(Child<QLabel>(*w, "StatusPanelSize").text(), c.status);
      QCOMPARE(w.Control<QProgressBar>("ProgressBar1").value(), c.position);
    }
    // Resuming before the stop lets the long clip end as "Abort" instead of holding the test.
    w->Component().ResumeConversion();
    w.dialogs.confirmAnswers = {true};
    w.Click("ButtonStopConvert");
    QVERIFY(WaitForProgress(w, 0, "Abort"));
  }

  // While a run is under way, in any state but Idle, closing asks first; No keeps the
  // window and the run, Yes stops the run and closes.
  void closingAsksWhileARunIsUnderWay() {
    WindowUnderTest w;
    w.AddFiles({junk_, longClip_, Path(Fixture::Avi)});
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    // Between two entries: the first failed at once, the next is not built yet; nothing
    // converts, and the rest of the queue is still to come.
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "Fail");
    QVERIFY(!w->IsConverting());
    // A false return means the close was refused after the question.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(w.dialogs.Texts(), QStringList{"Stop all conversions?"});
    QCOMPARE(w.dialogs.messages.back().caption, "Confirmation");

    // Waits until the long clip is really converting, then asks again.
    QVERIFY(QTest::qWaitFor([&] { return w->IsConverting(); }, kConversionTimeoutMs));
    QVERIFY(!w->close());
    QCOMPARE(w.dialogs.Texts().size(), 2);

    w.dialogs.confirmAnswers = {true};
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    // The converting entry is aborted, and the last entry never starts.
    QCOMPARE(w.Cell(1, ViewColumn(Column::Progress)), "Abort");
    QCOMPARE(w.Cell(2, ViewColumn(Column::Progress)), "");

    // Idle again: no question.
    WindowUnderTest idle;
    // A window that has not started a run closes without asking.
    QVERIFY(idle->close());
    QVERIFY(idle.dialogs.messages.empty());
  }

  void separatorRowRestoresThePreviousFormat() {
    WindowUnderTest w;
    auto& formats = w.Control<QComboBox>("ComboOutputFormat");
    // Row 1 is the SWF format, and row 2 is the separator.
    formats.setCurrentIndex(1);
    QCOMPARE(QString::fromStdString(w->Settings().model.OutputLabel), "SWF");
    QVERIFY(formats.itemText(2).startsWith("              ----"));
    formats.setCurrentIndex(2);
    // Picking the separator puts row 1 back in both the view and the model.
    QCOMPARE(formats.currentIndex(), 1);
    QCOMPARE(w->Settings().model.ComboOutputFormat.SelectedRow(), 1);
    QCOMPARE(QString::fromStdString(w->Settings().model.OutputLabel), "SWF");
  }

  void formatChangeRewritesTheOutputColumn() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), junk_});
    auto& formats = w.Control<QComboBox>("ComboOutputFormat");
    formats.setCurrentIndex(formats.findText("MP4 - MPEG4 Video (*.mp4)"));
    QCOMPARE(w.Cell(0, ViewColumn(Column::Output)), "MP4");
    // Every row is rewritten, including one whose file could not be read.
    QCOMPARE(w.Cell(1, ViewColumn(Column::Output)), "MP4");  // the Error entry too
    // The drop-down's row count follows the model's DropDownCount.
    QCOMPARE(formats.maxVisibleItems(), w->Settings().model.ComboOutputFormat.DropDownCount());
  }

  void audioOnlyFormatDisablesTheVideoBoxes() {
    WindowUnderTest w;
    // Offer the whole catalogue, audio formats included.
    std::vector<std::string_view> captions;
    // Every catalogue caption goes into the box, so the audio formats are offered too.
    for (const CatalogueEntry& entry : kCatalogue) captions.push_back(entry.caption);
    w->Settings().model.ComboOutputFormat.SetItems(captions);
    w->ShowSettings();
    auto& formats = w.Control<QComboBox>("ComboOutputFormat");
    const char* videoBoxes[] = {"ComboVideoQuality", "ComboVideoSize", "ComboVideoFramerate"};

    formats.setCurrentIndex(formats.findText("MP3 - Mpeg Layer3 Audio (*.mp3)"));
    QCOMPARE(QString::fromStdString(w->Settings().model.OutputLabel), "MP3");
    for (const char* box : videoBoxes) QVERIFY2(!w.Control<QComboBox>(box).isEnabled(), box);
    QVERIFY(w.Control<QComboBox>("ComboAudioQuality").isEnabled());

    // Re-enabling the controls after a run keeps them off.
    w.AddFiles({Path(Fixture::Mp3)});
    // With all entries unchecked, the run ends at once and the controls are re-enabled.
    w->List().SetAllChecked(false);
    ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    // The re-enabling after the run still leaves the video boxes off for an audio format.
    for (const char* box : videoBoxes) QVERIFY2(!w.Control<QComboBox>(box).isEnabled(), box);
    QVERIFY(w.Control<QComboBox>("ComboAudioQuality").isEnabled());

    // Choosing a video format turns the video boxes back on.
    formats.setCurrentIndex(formats.findText("FLV - Flash Flv Video (*.flv)"));
    for (const char* box : videoBoxes) QVERIFY2(w.Control<QComboBox>(box).isEnabled(), box);
  }

  void listCommands() {
    WindowUnderTest w;
    w.AddFiles({Path(Fixture::Avi), junk_, Path(Fixture::Mp3)});
    auto& view = w.Control<QTableView>("ListView1");

    // Nothing selected: nothing removed.
    w.Click("ButtonRemove");
    // With no row selected, Remove does nothing.
    QCOMPARE(w.Rows(), 3);
    view.selectRow(1);
    w.Click("ButtonRemove");
    QCOMPARE(w.Rows(), 2);
    QCOMPARE(w.Cell(1, 0), Path(Fixture::Mp3));

    // The check box toggles the entry.
    QAbstractItemModel& model = *view.model();
    // Setting the check state through the model unchecks the entry in the list.
    model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(!w->List().At(0).Checked);
    Child<QAction>(*w, "PopupCheckAll").trigger();
    QVERIFY(w->List().At(0).Checked);
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(),
             Qt::Checked);

    view.selectRow(0);
    Child<QAction>(*w, "PopupRemove").trigger();
    QCOMPARE(w.Rows(), 1);
    Child<QAction>(*w, "PopupClearAll").trigger();
    QCOMPARE(w.Rows(), 0);
  }

  void volumeAndQualityHints() {
    WindowUnderTest w;
    auto& volume = w.Control<QSlider>("TrackBar1");
    // The slider starts at step 5: 100%, stored as 255.
    QCOMPARE(volume.value(), 5);
    QCOMPARE(w.Control<QLabel>("LabelVolume").text(), "100%");
    QCOMPARE(w->Settings().VolumeValue, 255);
    volume.setValue(0);
    QCOMPARE(w.Control<QLabel>("LabelVolume").text(), "0%");
    // Step 0 shows 0% but stores 1, and step 10 shows 200% and stores 600.
    QCOMPARE(w->Settings().VolumeValue, 1);
    volume.setValue(10);
    QCOMPARE(w.Control<QLabel>("LabelVolume").text(), "200%");
    QCOMPARE(w->Settings().VolumeValue, 600);

    // A quality stands for a bit rate, which its hint names.
    auto& quality = w.Control<QComboBox>("ComboVideoQuality");
    auto& bitRate = w.Control<QComboBox>("ComboVideoBitrate");
    // The bit-rate boxes are hidden; the quality box selects their value.
    QVERIFY(!bitRate.isVisible());
    const QString normal = bitRate.currentText();
    quality.setCurrentIndex(0);
    QVERIFY(bitRate.currentText() != normal);
    // The Enter event sets the hint to the current bit-rate text, just as the mouse entering the
    // box would.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&quality, &enter);
    QCOMPARE(quality.toolTip(), bitRate.currentText());
    QVERIFY(quality.toolTip().endsWith(" Kbps"));
    QCoreApplication::sendEvent(&w.Control<QComboBox>("ComboAudioQuality"), &enter);
    QCOMPARE(w.Control<QComboBox>("ComboAudioQuality").toolTip(),
             w.Control<QComboBox>("ComboAudioBitrate").currentText());
  }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
