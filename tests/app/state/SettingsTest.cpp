// The choices kept from one run to the next, in a private settings folder.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/dialogs/OptionsDialog.h"
#include "profiles/catalogue/FormatList.h"
#include "tests/app/window/WindowTestSupport.h"

namespace {

struct Stored {
  const char* name;
  QVariant value;
};

// The values in the order they are kept.
const char* const kNames[] = {"Output Folder", "ComboOutputFormat", "Overwrite",   "DropDownItems",
                              "LetterBox",     "VideoQuality",      "AudioQuality"};

std::function<void(QSettings&)> Write(const std::vector<Stored>& values) {
  return [values](QSettings& store) {
    for (const Stored& value : values) store.setValue(value.name, value.value);
  };
}

// What the store holds now, as text, in the order of kNames; "missing" for an absent value.
QStringList StoredTexts() {
  QSettings store("Quenlo", "Flarovex");
  store.sync();
  QStringList texts;
  for (const char* name : kNames)
    texts.append(store.contains(name) ? store.value(name).toString() : "missing");
  return texts;
}

int Row(WindowUnderTest& w, const char* combo) {
  return w.Control<QComboBox>(combo).currentIndex();
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // The output folder starts as the user's videos folder, as the desktop names it.
  void firstRunWritesTheDefaults() {
    QTemporaryDir home;
    const QString videos = home.filePath("My Videos");
    WindowUnderTest w([&](QSettings&) {
      const QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
      QVERIFY(config.mkpath("."));
      QFile dirs(config.filePath("user-dirs.dirs"));
      QVERIFY(dirs.open(QIODevice::WriteOnly));
      dirs.write("XDG_VIDEOS_DIR=\"" + videos.toUtf8() + "\"\n");
    });
    QVERIFY(QFileInfo::exists(w.settings.FilePath()));
    // Bars around pictures of another shape than their frame, unless the user says no.
    // Today's common format first, kept by its catalogue number.
    QCOMPARE(StoredTexts(), QStringList({videos, "1075", "0", "26", "1", "2", "2"}));
    QCOMPARE(w.Control<QComboBox>("ComboOutputFormat").currentText(), "MP4 - H.264 Video (*.mp4)");
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), videos);
    QCOMPARE(QSettings("Quenlo", "Flarovex").value("SaveNextToSource").toInt(), 0);
    QVERIFY(w->close());
    QCOMPARE(QSettings("Quenlo", "Flarovex").value("FilesAtOnce").toInt(), 0);
    QCOMPARE(QSettings("Quenlo", "Flarovex").value("KeepDatesAndTags").toInt(), 1);
    QCOMPARE(QSettings("Quenlo", "Flarovex").value("KeepStoppedPart").toInt(), 0);
  }

  void choicesSurviveARestart() {
    QTemporaryDir output;
    WindowUnderTest w;
    w.dialogs.fileAnswers.push_back({output.path()});
    w.Click("ButtonBrowseForFolder");
    w.Control<QComboBox>("ComboOutputFormat").setCurrentIndex(4);
    w.Control<QComboBox>("ComboVideoQuality").setCurrentIndex(4);
    w.Control<QComboBox>("ComboAudioQuality").setCurrentIndex(0);
    TForm4& options = w->Options();
    Child<QCheckBox>(options, "CheckBoxOverWrite").setChecked(true);
    Child<QSpinBox>(options, "SpinEdit1").setValue(30);
    Child<QComboBox>(options, "ComboLetterBox").setCurrentIndex(0);
    Child<QComboBox>(options, "ComboAspectRatio").setCurrentIndex(2);
    Child<QComboBox>(options, "ComboFilesAtOnce").setCurrentIndex(2);
    Child<QCheckBox>(options, "CheckBoxKeepDates").setChecked(false);
    Child<QCheckBox>(options, "CheckBoxKeepStoppedPart").setChecked(true);
    // Settings are written when the window closes.
    QCOMPARE(StoredTexts().at(1), "0");
    QVERIFY(w->close());
    QCOMPARE(StoredTexts(), QStringList({output.path(), "4", "1", "30", "0", "4", "0"}));

    w.window = OpenMainWindow(w.dialogs);
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), output.path());
    QComboBox& formats = w.Control<QComboBox>("ComboOutputFormat");
    QCOMPARE(formats.currentIndex(), 4);
    QCOMPARE(QString::fromStdString(w->Settings().model.OutputLabel), "3G2");
    // The rows asked for at least; more where the screen has room.
    QVERIFY(formats.maxVisibleItems() >= 30);
    QCOMPARE(Row(w, "ComboVideoQuality"), 4);
    QCOMPARE(Row(w, "ComboAudioQuality"), 0);
    QCOMPARE(w->Settings().model.ComboLetterBox.SelectedRow(), 0);
    QVERIFY(w->Settings().OverwriteExisting);
    QVERIFY(Child<QCheckBox>(w->Options(), "CheckBoxOverWrite").isChecked());
    QCOMPARE(Child<QSpinBox>(w->Options(), "SpinEdit1").value(), 30);
    QCOMPARE(Child<QComboBox>(w->Options(), "ComboLetterBox").currentIndex(), 0);
    QCOMPARE(w->Settings().FilesAtOnce, 2);
    QCOMPARE(Child<QComboBox>(w->Options(), "ComboFilesAtOnce").currentIndex(), 2);
    QVERIFY(!w->Settings().KeepDatesAndTags);
    QVERIFY(!Child<QCheckBox>(w->Options(), "CheckBoxKeepDates").isChecked());
    QVERIFY(w->Settings().KeepStoppedPart);
    QVERIFY(Child<QCheckBox>(w->Options(), "CheckBoxKeepStoppedPart").isChecked());
    // The aspect ratio starts from its default on every run.
    QCOMPARE(w->Settings().model.ComboAspectRatio.SelectedRow(), 0);
    QCOMPARE(Child<QComboBox>(w->Options(), "ComboAspectRatio").currentIndex(), 0);
  }

  // A value that is missing or of another type ends the reading: what came before it is
  // applied, and the window's state is written over the rest.
  void aFailedReadEndsTheReading_data() {
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("VideoQuality of another type")
        << "VideoQuality" << QVariant("High")
        << QStringList({"/srv/videos", "3", "1", "30", "1", "2", "2"});
    QTest::newRow("Overwrite missing")
        << "Overwrite" << QVariant() << QStringList({"/srv/videos", "3", "0", "26", "1", "2", "2"});
  }
  void aFailedReadEndsTheReading() {
    QFETCH(QString, broken);
    QFETCH(QVariant, value);
    QFETCH(QStringList, stored);
    std::vector<Stored> values{{"Output Folder", "/srv/videos"},
                               {"ComboOutputFormat", 3},
                               {"Overwrite", 1},
                               {"DropDownItems", 30},
                               {"LetterBox", 1},
                               {"VideoQuality", 4},
                               {"AudioQuality", 0}};
    std::erase_if(values, [&](const Stored& v) { return broken == v.name; });
    if (value.isValid()) values.push_back({"VideoQuality", value});
    WindowUnderTest w(Write(values));

    QCOMPARE(StoredTexts(), stored);
    QCOMPARE(w.Control<QLineEdit>("EditOutputFolder").text(), "/srv/videos");
    QCOMPARE(Row(w, "ComboOutputFormat"), 3);
    QCOMPARE(w->Settings().OverwriteExisting, stored[2] == "1");
    QCOMPARE(Child<QSpinBox>(w->Options(), "SpinEdit1").value(), stored[3].toInt());
    QCOMPARE(w->Settings().model.ComboLetterBox.SelectedRow(), stored[4].toInt());
    QCOMPARE(Row(w, "ComboVideoQuality"), 2);
    QCOMPARE(Row(w, "ComboAudioQuality"), 2);
  }

  // A value out of its range (hand-edited, or kept by another version) leaves the default,
  // as a missing one does, and the default is what the window keeps when it closes.
  void storedValuesOutsideTheirRange() {
    const int letterBox = ConversionSettings().model.ComboLetterBox.SelectedRow();
    const struct {
      const char* name;
      int stored;
      int shown;
      const char* control;
    } cases[] = {
        {"VideoQuality", -1, 2, "ComboVideoQuality"},
        {"AudioQuality", 5, 2, "ComboAudioQuality"},
        // The first start's format, kept by its catalogue number.
        {"ComboOutputFormat", 9999, 1075, "ComboOutputFormat"},
        {"ComboOutputFormat", -1, 1075, "ComboOutputFormat"},
        {"DropDownItems", 100, 26, "SpinEdit1"},
        {"DropDownItems", 3, 26, "SpinEdit1"},
        {"DropDownItems", -4, 26, "SpinEdit1"},
        {"LetterBox", 2, letterBox, "ComboLetterBox"},
        {"FilesAtOnce", 40, 0, "ComboFilesAtOnce"},
        {"FilesAtOnce", -2, 0, "ComboFilesAtOnce"},
        {"KeepDatesAndTags", 7, 1, "CheckBoxKeepDates"},
        {"KeepStoppedPart", -1, 0, "CheckBoxKeepStoppedPart"},
    };
    for (const auto& c : cases) {
      std::vector<Stored> values{{"Output Folder", ""},   {"ComboOutputFormat", 0},
                                 {"Overwrite", 0},        {"DropDownItems", 26},
                                 {"LetterBox", 0},        {"VideoQuality", 2},
                                 {"AudioQuality", 2},     {"FilesAtOnce", 0},
                                 {"KeepDatesAndTags", 1}, {"KeepStoppedPart", 0}};
      for (Stored& value : values) {
        if (value.name == std::string(c.name)) value.value = c.stored;
      }
      WindowUnderTest w(Write(values));
      const QString control = c.control;
      // Read without a failure: nothing is written back before the window closes.
      QCOMPARE(QSettings("Quenlo", "Flarovex").value(c.name).toInt(), c.stored);
      if (control == "SpinEdit1") {
        QCOMPARE(Child<QSpinBox>(w->Options(), c.control).value(), c.shown);
      } else if (control == "ComboLetterBox") {
        QCOMPARE(w->Settings().model.ComboLetterBox.SelectedRow(), c.shown);
        QCOMPARE(Child<QComboBox>(w->Options(), c.control).currentIndex(), c.shown);
      } else if (control == "ComboFilesAtOnce") {
        QCOMPARE(Child<QComboBox>(w->Options(), c.control).currentIndex(), c.shown);
        QCOMPARE(w->Settings().FilesAtOnce, c.shown);
      } else if (control == "ComboOutputFormat") {
        QCOMPARE(StoredFormatIndex(w->Settings().model.ComboOutputFormat), c.shown);
      } else if (control.startsWith("CheckBox")) {
        QCOMPARE(Child<QCheckBox>(w->Options(), c.control).isChecked(), c.shown == 1);
      } else {
        QCOMPARE(Row(w, c.control), c.shown);
      }
      QVERIFY(w->close());
      QCOMPARE(QSettings("Quenlo", "Flarovex").value(c.name).toInt(), c.shown);
    }
  }

  // A box that has no selection when the window closes (text typed into the options
  // dialog's letterbox box that names no item) is kept as a fresh window has it.
  void noSelectionIsNeverKept() {
    WindowUnderTest w;
    Child<QComboBox>(w->Options(), "ComboLetterBox").setEditText("Stretch");
    QCOMPARE(w->Settings().model.ComboLetterBox.SelectedRow(), -1);
    QVERIFY(w->close());
    QCOMPARE(QSettings("Quenlo", "Flarovex").value("LetterBox").toInt(),
             ConversionSettings().model.ComboLetterBox.SelectedRow());
  }

  void anIgnoredIndexIsReplacedOnClosing() {
    WindowUnderTest w(Write({{"Output Folder", ""},
                             {"ComboOutputFormat", 0},
                             {"Overwrite", 0},
                             {"DropDownItems", 26},
                             {"LetterBox", 0},
                             {"VideoQuality", -1},
                             {"AudioQuality", 2}}));
    QCOMPARE(StoredTexts().at(5), "-1");
    QVERIFY(w->close());
    QCOMPARE(StoredTexts().at(5), "2");
  }

  void exitEndsWithoutSaving() {
    WindowUnderTest w;
    w.Control<QComboBox>("ComboVideoQuality").setCurrentIndex(0);
    QTimer::singleShot(0, &Child<QAction>(*w, "MenuExit"), &QAction::trigger);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(w->isVisible());  // no close query ran
    QCOMPARE(StoredTexts().at(5), "2");
  }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
