// The window's output format list: the whole catalogue in groups, the choices kept from
// older versions, formats the libraries cannot make, and a conversion to a format of today.

#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>

#include "profiles/catalogue/FormatCatalogue.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/FormatAvailability.h"
#include "tests/app/window/WindowTestMedia.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFacts.h"
#include "tests/fixtures/MediaFixtures.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace {

const QString kAllDone = "All Conversions Completed";
const char* const kVideoBoxes[] = {"ComboVideoQuality", "ComboVideoSize", "ComboVideoFramerate"};

QComboBox& Formats(WindowUnderTest& w) { return w.Control<QComboBox>("ComboOutputFormat"); }

bool Choosable(QComboBox& box, int row) {
  return qobject_cast<QStandardItemModel*>(box.model())->item(row)->isEnabled();
}

// Chooses the row showing `caption` as a user would, through the view.
void Choose(WindowUnderTest& w, const char* caption) {
  QComboBox& formats = Formats(w);
  const int row = formats.findText(caption);
  QVERIFY2(row >= 0, caption);
  formats.setCurrentIndex(row);
}

QString Chosen(WindowUnderTest& w) {
  return QString::fromStdString(w->Settings().model.ComboOutputFormat.Text());
}

QString Label(WindowUnderTest& w) {
  return QString::fromStdString(w->Settings().model.OutputLabel);
}

std::function<void(QSettings&)> KeptFormat(int stored) {
  return [stored](QSettings& store) {
    KeptEmptyOutputFolder(store);
    store.setValue("ComboOutputFormat", stored);
  };
}

int StoredFormat() {
  QSettings store("Quenlo", "Flarovex");
  store.sync();
  return store.value("ComboOutputFormat").toInt();
}

}  // namespace

class FormatListTest : public QObject {
  Q_OBJECT

  WindowTestMedia media_;

 private slots:
  void initTestCase() { QVERIFY(media_.Make()); }

  // The view shows the model's rows; the separator and the headings cannot be chosen, and
  // picking one anyway puts the previous format back.
  void groupsUnderHeadingsThatCannotBeChosen() {
    WindowUnderTest w;
    QComboBox& formats = Formats(w);
    const std::vector<std::string>& rows = w->Settings().model.ComboOutputFormat.Items();
    QCOMPARE(formats.count(), static_cast<int>(rows.size()));
    QCOMPARE(formats.itemText(0), "FLV - Flash Flv Video (*.flv)");
    QCOMPARE(formats.itemText(12), "WMV - Windows Media Video (*.wmv)");
    QCOMPARE(formats.itemText(13), "Video Formats");

    Choose(w, "iPod Extra (640 x 480) (*.mp4)");
    const int ipod = formats.currentIndex();
    QStringList headings;
    for (int row = 0; row < formats.count(); ++row) {
      const FormatRow kind = KindOfRow(rows[row]);
      QCOMPARE(Choosable(formats, row), kind == FormatRow::Format);
      QCOMPARE(formats.itemData(row, Qt::FontRole).value<QFont>().bold(),
               kind == FormatRow::Heading);
      if (kind == FormatRow::Format) continue;
      if (kind == FormatRow::Heading) headings.append(formats.itemText(row));
      formats.setCurrentIndex(row);
      QCOMPARE(formats.currentIndex(), ipod);
      QCOMPARE(Chosen(w), "iPod Extra (640 x 480) (*.mp4)");
    }
    QCOMPARE(headings,
             QStringList({"Video Formats", "Device Profiles", "Audio Formats", "Today's Formats"}));

    // Keys step over them too.
    formats.setCurrentIndex(formats.findText("WMV - Windows Media Video (*.wmv)"));
    formats.setFocus();
    QTest::keyClick(&formats, Qt::Key_Down);
    QCOMPARE(formats.currentText(), "AVI - XviD Video (*.avi)");
    QCOMPARE(Label(w), "AVI");
  }

  // A device profile fills the boxes from its table; an audio format turns the video
  // boxes off; a format of today names its constant qualities.
  void choosingAFormatFillsTheBoxes() {
    WindowUnderTest w;
    w.AddFiles({QString::fromStdString(FixturePath(Fixture::Avi).string())});
    const struct {
      const char* caption;
      const char* label;
      const char* size;  // "": emptied
      bool videoBoxes;
      const char* quality;  // the Video Quality box's selected text
    } cases[] = {
        {"iPod Extra (640 x 480) (*.mp4)", "MP4", "640 x 480", true, "Normal"},
        {"OPUS - Opus Audio (*.opus)", "OPUS", "", false, "Normal"},
        {"MP4 - H.264 Video (*.mp4)", "MP4", "Original Video Size", true, "Normal"},
        {"WAV - Waveform Audio (*.wav)", "WAV", "", false, "Normal"},
        {"WebM - AV1 Video (*.webm)", "WEBM", "Original Video Size", true, "Normal"},
        {"PSP Video - Small File Size (*.mp4)", "MP4", "160 x 112", true, "Normal"},
    };
    for (const auto& c : cases) {
      Choose(w, c.caption);
      QCOMPARE(Chosen(w), c.caption);
      QCOMPARE(Label(w), c.label);
      QCOMPARE(w.Cell(0, ViewColumn(Column::Output)), c.label);
      QCOMPARE(w.Control<QComboBox>("ComboVideoSize").currentText(), c.size);
      for (const char* box : kVideoBoxes)
        QVERIFY2(w.Control<QComboBox>(box).isEnabled() == c.videoBoxes, box);
      QVERIFY(w.Control<QComboBox>("ComboAudioQuality").isEnabled());
      QCOMPARE(w.Control<QComboBox>("ComboVideoQuality").currentText(), c.quality);
    }

    Choose(w, "MKV - Matroska H.264 Video (*.mkv)");
    QComboBox& quality = w.Control<QComboBox>("ComboVideoQuality");
    QCOMPARE(quality.itemText(1), "High (larger file)");
    QCOMPARE(quality.itemText(4), "Lowest (smallest file)");
    Choose(w, "MP4 - MPEG4 Video (*.mp4)");
    QCOMPARE(quality.itemText(1), "Higher");
  }

  // What an older version kept selects the same format; a later row is kept by its
  // catalogue number and comes back after a restart.
  void keptChoicesSelectTheSameFormat() {
    const struct {
      int stored;
      const char* shown;
      const char* label;
    } cases[] = {
        {6, "AVI - DivX Video (*.avi)", "AVI"},
        {9, "MPEG-1 Movie (*.mpg)", "MPG"},
        {1000 + 75, "MP4 - H.264 Video (*.mp4)", "MP4"},
        {1000 + 44, "WAV - Waveform Audio (*.wav)", "WAV"},
        // The separator, kept by hand: the first format, applied.
        {2, "FLV - Flash Flv Video (*.flv)", "FLV"},
    };
    for (const auto& c : cases) {
      WindowUnderTest w(KeptFormat(c.stored));
      QCOMPARE(Formats(w).currentText(), c.shown);
      QCOMPARE(Label(w), c.label);
      QVERIFY(w->close());
    }

    const struct {
      const char* chosen;
      int kept;
    } kept[] = {
        {"MOV - QuickTime Video (*.mov)", 7},
        {"FLAC - Free Lossless Audio (*.flac)", 1000 + 82},
    };
    for (const auto& c : kept) {
      WindowUnderTest w;
      Choose(w, c.chosen);
      QVERIFY(w->close());
      QCOMPARE(StoredFormat(), c.kept);
    }
    WindowUnderTest w(KeptFormat(1000 + 82));
    QCOMPARE(Formats(w).currentText(), "FLAC - Free Lossless Audio (*.flac)");
    for (const char* box : kVideoBoxes) QVERIFY2(!w.Control<QComboBox>(box).isEnabled(), box);
  }

  // Made unavailable the way the libraries would: the row is off and says why, and the
  // format cannot be chosen.
  void aFormatTheLibrariesCannotMakeIsShownOff() {
    WindowUnderTest w;
    w->SetFormatAvailability(
        CheckCatalogue([](const MediaNeed& need) { return need.name != "libsvtav1"; }));
    QComboBox& formats = Formats(w);
    const int av1 = formats.findText("WebM - AV1 Video (*.webm)");
    const int vp9 = formats.findText("WebM - VP9 Video (*.webm)");
    QVERIFY(!Choosable(formats, av1));
    QCOMPARE(formats.itemData(av1, Qt::ToolTipRole).toString(),
             "needs the AV1 encoder libsvtav1, which the installed media libraries lack");
    QVERIFY(Choosable(formats, vp9));
    QCOMPARE(formats.itemData(vp9, Qt::ToolTipRole).toString(), "");

    Choose(w, "MP4 - H.265 HEVC Video (*.mp4)");
    formats.setCurrentIndex(av1);
    QCOMPARE(Chosen(w), "MP4 - H.265 HEVC Video (*.mp4)");
    QCOMPARE(formats.currentIndex(), formats.findText("MP4 - H.265 HEVC Video (*.mp4)"));

    // When the libraries can make it again, so can the user.
    w->SetFormatAvailability(CheckCatalogue());
    QVERIFY(Choosable(formats, av1));
    formats.setCurrentIndex(av1);
    QCOMPARE(Label(w), "WEBM");
  }

  // A 10-bit 4:4:4 source through the window's driver into MP4 H.264 for every player.
  void convertsToMp4H264() {
    WindowUnderTest w;
    w.AddFiles({QString::fromStdString(FixturePath(Fixture::Deep444).string())});
    Choose(w, "MP4 - H.264 Video (*.mp4)");
    const QString folder = media_.ChooseOutputFolder(w);
    w.Click("ButtonConvert");
    QVERIFY(WaitForMessage(w, kAllDone));
    QCOMPARE(w.Cell(0, ViewColumn(Column::Progress)), "Done");

    const std::string output = (folder + "/deep444.mp4").toStdString();
    const MediaFacts facts = ReadMediaFacts(output);
    QVERIFY(facts.opened);
    QVERIFY(facts.container.find("mp4") != std::string::npos);
    QCOMPARE(facts.video, AV_CODEC_ID_H264);
    QCOMPARE(facts.pixelFormat, static_cast<int>(AV_PIX_FMT_YUV420P));
    QCOMPARE(facts.audio, AV_CODEC_ID_AAC);
    QCOMPARE(facts.width, 352);
    QCOMPARE(facts.height, 288);
    const std::vector<std::string> boxes = TopLevelBoxes(output);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    QVERIFY(moov < std::find(boxes.begin(), boxes.end(), "mdat"));
  }
};

QTEST_MAIN(FormatListTest)
#include "FormatListTest.moc"
