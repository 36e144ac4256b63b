// The windows as the user sees them: controls, captions, columns, menus, the options
// dialog, the about box and the help links.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "app/desktop/HelpLinks.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/OptionsDialog.h"
#include "app/window/ElidedPathDelegate.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

// The texts as shown: the "&" before a menu's Alt letter is not part of them.
QStringList Texts(const QList<QAction*>& actions) {
  // Separators come out as "|" so the expected lists show where each menu is divided; the "&" is
  // removed from a copy, and the action keeps its own text with the marker, which mainMenu reads.
  QStringList texts;
  for (const QAction* action : actions)
    texts.append(action->isSeparator() ? "|" : QString(action->text()).remove(u'&'));
  return texts;
}

}  // namespace

// Takes the URLs the program hands to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // The URLs in the order the handlers received them; aboutBoxAndHelp compares the whole sequence,
  // so order matters.
  QList<QUrl> opened;
 public slots:
  // QDesktopServices::setUrlHandler calls this slot by the name "Open", so renaming it stops the
  // recording without any compile error.
  void Open(const QUrl& url) { opened.append(url); }
};

// Each slot builds its own WindowUnderTest, so no window state carries from one test to the next.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the first-start window: its geometry and font, button captions, control ranges and the
  // status bar panels.
  void mainWindow() {
    WindowUnderTest w;
    QCOMPARE(w->windowTitle(), "Flarovex");
    // It opens at its smallest size, the designer's layout, and grows from there.
    QCOMPARE(w->size(), w->minimumSize());
    // The maximum is larger than the design size, so the window can be made bigger than it opens.
    QVERIFY(w->maximumWidth() > 753 && w->maximumHeight() > 532);
    QCOMPARE(w->centralWidget()->width(), 753);
    // The 532 covers the central widget and the status bar together, so the two heights are summed
    // before comparing.
    QCOMPARE(w->centralWidget()->height() + w->statusBar()->height(), 532);
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    // QFontInfo reports the family actually resolved rather than the one requested, so this fails
    // where that font is not available.
    QCOMPARE(QFontInfo(w->font()).family(), "Tahoma");
    QCOMPARE(w->font().pointSize(), 8);

    // Object names paired with their captions; two different buttons both read "Stop".
    const struct {
      const char* name;
      const char* caption;
    } buttons[] = {
        {"ButtonAddFile", "Add File"}, {"ButtonRemove", "Remove File"},
        {"ButtonClear", "Clear All "}, {"ButtonStopConvert", "Stop"},
        {"ButtonConvert", "Start"},    {"ButtonStopSmall", "Stop"},
    };
    for (const auto& button : buttons) {
      QCOMPARE(w.Control<QToolButton>(button.name).text(), button.caption);
    }
    for (const char* name : {"ButtonAddFile", "ButtonConvert", "ButtonBrowseForFolder"})
      QVERIFY2(!w.Control<QToolButton>(name).icon().isNull(), name);
    QVERIFY(w.Control<QToolButton>("ButtonConvert").font().bold());

    auto& folder = w.Control<QLineEdit>("EditOutputFolder");
    QVERIFY(!folder.isReadOnly());
    QVERIFY(folder.isEnabled());
    QCOMPARE(w.Control<QCheckBox>("CheckBoxNextToSource").text(), "Save next to the source file");
    QVERIFY(!w.Control<QCheckBox>("CheckBoxNextToSource").isChecked());
    QCOMPARE(w.Control<QToolButton>("ButtonAddFolder").text(), "Add Folder");
    // The slider has 11 steps; WindowTest maps step 5 to 100% and step 10 to 200%.
    auto& volume = w.Control<QSlider>("TrackBar1");
    QCOMPARE(volume.minimum(), 0);
    QCOMPARE(volume.maximum(), 10);
    QCOMPARE(volume.toolTip(), "100% is the original video volume");
    // 30000 ms keeps the hint on screen for 30 seconds.
    QCOMPARE(volume.toolTipDuration(), 30000);
    QCOMPARE(w.Control<QProgressBar>("ProgressBar1").maximum(), 100);
    QCOMPARE(w.Control<QWidget>("VideoWindow1").size(), QSize(170, 141));
    // isVisible is true only when the widget and all its ancestors are shown, so this also checks
    // that the window itself is showing.
    for (const char* name : {"ComboOutputFormat", "ComboVideoQuality", "ComboVideoSize",
                             "ComboVideoFramerate", "ComboAudioQuality", "ComboAudioChannels"})
      QVERIFY2(w.Control<QComboBox>(name).isVisible(), name);
    QCOMPARE(w.Control<QComboBox>("ComboVideoQuality").currentText(), "Normal");
    QCOMPARE(w.Control<QComboBox>("ComboOutputFormat").currentIndex(), 0);

    // Each panel's minimum width and its starting text; only the state panel starts with text.
    const struct {
      const char* name;
      int width;
      const char* text;
    } panels[] = {{"StatusPanelState", 150, "Ready"},
                  {"StatusPanelSize", 300, ""},
                  {"StatusPanelLast", 50, ""}};
    for (const auto& panel : panels) {
      auto& label = Child<QLabel>(*w->statusBar(), panel.name);
      QCOMPARE(label.minimumWidth(), panel.width);
      QCOMPARE(label.text(), panel.text);
    }
    // The state takes the room the others leave, for a file's name.
    QVERIFY(Child<QLabel>(*w->statusBar(), "StatusPanelState").width() > 150);
    QCOMPARE(Child<QLabel>(*w->statusBar(), "StatusPanelSize").width(), 300);
    for (const char* name : {"LabelFilesDone", "LabelTimeLeft"})
      QCOMPARE(w.Control<QLabel>(name).text(), "");
    QCOMPARE(w.Control<QProgressBar>("ProgressBarTotal").value(), 0);
  }

  // A long path keeps its file name whole; its folder gives up its middle, never its
  // start; the whole path is the tip.
  void theNameColumnKeepsTheFileName() {
    WindowUnderTest w;
    auto& view = w.Control<QTableView>("ListView1");
    // dynamic_cast yields nullptr for any other delegate, so column 0 must be drawn by the
    // path-eliding delegate.
    QVERIFY(dynamic_cast<ElidedPathDelegate*>(view.itemDelegateForColumn(0)) != nullptr);
    // The widths below and ElidedPath use the same metrics, so the cases hold whatever font the
    // view resolves to.
    const QFontMetrics metrics(view.font());
    const QString folder = "/home/ana/Videos/holidays/2026 summer by the sea/phone/";
    const QString name = "clip of the harbour.mp4";
    const int whole = metrics.horizontalAdvance(folder + name);
    const int nameOnly = metrics.horizontalAdvance(name);
    // Widths are built from measured texts: the whole path, the name plus a shortened folder, and
    // half the name alone.
    const struct {
      const char* name;
      int width;
      bool nameWhole;    // the file name ends the text whole
      bool folderStart;  // the text begins as the folder does
    } cases[] = {
        {"fits", whole, true, true},
        {"folder shortened", nameOnly + metrics.horizontalAdvance("/home/ana/Vid…phone/"), true,
         true},
        {"name alone too long", nameOnly / 2, false, false},
    };
    for (const auto& c : cases) {
      const QString shown = ElidedPath(metrics, folder + name, c.width);
      // Whatever the case, the result never measures wider than the width it was given.
      QVERIFY2(metrics.horizontalAdvance(shown) <= c.width, c.name);
      QVERIFY2(shown.endsWith("/" + name) == c.nameWhole, qPrintable(shown));
      QVERIFY2(shown.startsWith("/home/") == c.folderStart, qPrintable(shown));
      // When the whole path fits, it is returned unchanged.
      if (c.width >= whole) QCOMPARE(shown, folder + name);
    }
    // Forty pixels beyond the name leaves room for only part of the folder, so an ellipsis
    // (U+2026) must appear.
    QVERIFY(ElidedPath(metrics, folder + name, nameOnly + 40).contains(QChar(0x2026)));
  }

  void fileListView() {
    WindowUnderTest w;
    auto& view = w.Control<QTableView>("ListView1");
    const struct {
      const char* caption;
      int width;
      Qt::Alignment alignment;
    } columns[] = {
        {"Video File Name", 310, Qt::AlignLeft}, {"Video Size", 90, Qt::AlignHCenter},
        {"FrameRate", 80, Qt::AlignHCenter},     {"Duration", 60, Qt::AlignHCenter},
        {"Output", 65, Qt::AlignHCenter},        {"Progress", 57, Qt::AlignHCenter},
        {"Frames", 60, Qt::AlignHCenter},
    };
    // The model reports seven columns even while the list is empty.
    QAbstractItemModel& model = *view.model();
    QCOMPARE(model.columnCount(), 7);
    // A row is added because the alignment role is read from a cell, and an empty model has none.
    w.AddFiles({QString::fromStdString(FixturePath(Fixture::Avi).string())});
    for (int column = 0; column < 7; ++column) {
      QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), columns[column].caption);
      QCOMPARE(view.columnWidth(column), columns[column].width);
      const auto alignment =
          model.data(model.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>();
      // The vertical alignment bits are masked off, so only the horizontal alignment is compared.
      QCOMPARE(alignment & Qt::AlignHorizontal_Mask, columns[column].alignment);
    }
    QVERIFY(view.showGrid());
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Only the name column carries the check box; the other cells cannot be edited.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));

    auto& popup = Child<QMenu>(*w, "PopupListView1");
    // The pop-up has three separators and thirteen entries in all.
    QCOMPARE(
        Texts(popup.actions()),
        QStringList({"Check All Items", "Uncheck All Items", "|", "Remove Selected Item",
                     "Clear All Items", "Remove Done", "Retry Failed", "|", "Play Selected File",
                     "|", "Show Log", "Open Containing Folder", "Play Output File"}));
  }

  void mainMenu() {
    WindowUnderTest w;
    const QList<QAction*> menus = w->menuBar()->actions();
    // The four menu titles, with their Alt markers removed by Texts.
    QCOMPARE(Texts(menus), QStringList({"File", "Options", "View", "Help"}));
    QCOMPARE(Texts(menus[0]->menu()->actions()), QStringList({"Add Files", "Add Folder", "Convert",
                                                              "Open Output Folder", "|", "Exit"}));
    QCOMPARE(Texts(menus[1]->menu()->actions()), QStringList({"Set Options"}));
    QCOMPARE(Texts(menus[2]->menu()->actions()), QStringList({"Conversion Log"}));
    QCOMPARE(Texts(menus[3]->menu()->actions()),
             QStringList({"Open Help File", "Visit Quenlo Software Website", "About"}));
    // Every menu and entry has its Alt letter, none twice in one menu.
    for (QAction* menu : menus) {
      // Each menu title needs an "&" so it has an Alt letter.
      QVERIFY2(menu->text().contains(u'&'), qPrintable(menu->text()));
      // The set is rebuilt for each menu, so the same letter may be used in different menus.
      QSet<QChar> letters;
      for (QAction* entry : menu->menu()->actions()) {
        if (entry->isSeparator()) continue;
        const qsizetype amp = entry->text().indexOf(u'&');
        QVERIFY2(amp >= 0, qPrintable(entry->text()));
        // The letters are compared in lower case, so "A" and "a" in one menu count as the same
        // letter.
        QVERIFY2(!letters.contains(entry->text()[amp + 1].toLower()), qPrintable(entry->text()));
        letters.insert(entry->text()[amp + 1].toLower());
      }
    }
  }

  void optionsDialog() {
    WindowUnderTest w;
    TForm4& options = w->Options();
    QCOMPARE(options.windowTitle(), "Additional Options");
    // The dialog stays above the main window, and it is hidden until the menu entry opens it.
    QVERIFY(options.windowFlags() & Qt::WindowStaysOnTopHint);
    // The first dialog's size, taller by the three options added to its first group.
    QCOMPARE(options.size(), QSize(390, 459));
    QCOMPARE(QFontInfo(options.font()).family(), "Tahoma");
    QVERIFY(!options.isVisible());

    Child<QAction>(*w, "MenuSetOptions").trigger();
    QVERIFY(options.isVisible());
    // The dialog is not modal, so the main window stays usable while it is open.
    QVERIFY(!options.isModal());
    // Centred on the main window to within one pixel of rounding in total.
    QVERIFY((options.frameGeometry().center() - w->frameGeometry().center()).manhattanLength() < 2);

    auto& overwrite = Child<QCheckBox>(options, "CheckBoxOverWrite");
    QCOMPARE(overwrite.text(), "Overwrite Existing File With The Same Name");
    QVERIFY(!overwrite.isChecked());
    overwrite.setChecked(true);
    // The check box writes the setting at once; no OK click is needed.
    QVERIFY(w->Settings().OverwriteExisting);

    auto& rows = Child<QSpinBox>(options, "SpinEdit1");
    QCOMPARE(rows.minimum(), 26);
    QCOMPARE(rows.maximum(), 47);
    QCOMPARE(rows.value(), 26);
    // The spin box (range 26 to 47) sets how many rows the format drop-down shows.
    rows.setValue(40);
    QCOMPARE(w.Control<QComboBox>("ComboOutputFormat").maxVisibleItems(), 40);

    auto& keep = Child<QCheckBox>(options, "CheckBoxKeepDates");
    QCOMPARE(keep.text(), "Keep dates and tags");
    QVERIFY(keep.isChecked());
    keep.setChecked(false);
    QVERIFY(!w->Settings().KeepDatesAndTags);
    auto& keepPart = Child<QCheckBox>(options, "CheckBoxKeepStoppedPart");
    QCOMPARE(keepPart.text(), "Keep the part converted when stopping");
    QVERIFY(!keepPart.isChecked());
    keepPart.setChecked(true);
    QVERIFY(w->Settings().KeepStoppedPart);
    auto& atOnce = Child<QComboBox>(options, "ComboFilesAtOnce");
    QCOMPARE(atOnce.itemText(0), "Automatic");
    QCOMPARE(atOnce.itemText(1), "1");
    // Seventeen items: "Automatic" at index 0, then the numbers starting at 1.
    QCOMPARE(atOnce.count(), 17);
    QCOMPARE(atOnce.currentIndex(), 1);  // as the test's settings keep it
    atOnce.setCurrentIndex(0);
    // Index 0 ("Automatic") stores 0, and index 3 stores 3; the index is the value kept.
    QCOMPARE(w->Settings().FilesAtOnce, 0);
    atOnce.setCurrentIndex(3);
    QCOMPARE(w->Settings().FilesAtOnce, 3);
    // Every control of the dialog lies inside it.
    for (QWidget* control : options.findChildren<QWidget*>()) {
      // Separate windows and hidden controls are skipped, since they need not lie inside the
      // dialog.
      if (control->isWindow() || !control->isVisibleTo(&options)) continue;
      // The control's top-left corner is mapped into dialog coordinates, so controls nested in
      // groups are checked against the dialog's own rectangle.
      const QRect placed(control->mapTo(&options, QPoint()), control->size());
      QVERIFY2(options.rect().contains(placed), qPrintable(control->objectName()));
    }

    // The dialog's boxes set the main window's at once; typed text that names no item
    // leaves no selection.
    const struct {
      // A member pointer into SettingsModel lets one loop check both boxes against the main
      // window's model.
      const char* name;
      ComboBox SettingsModel::*box;
      QStringList items;
      int initial;
    } boxes[] = {
        {"ComboLetterBox", &SettingsModel::ComboLetterBox, {"None", "LetterBox"}, 1},
        {"ComboAspectRatio",
         &SettingsModel::ComboAspectRatio,
         {"Original", "4:3 (Standard", "16:9 (Wide Screen)"},
         0},
    };
    for (const auto& b : boxes) {
      auto& combo = Child<QComboBox>(options, b.name);
      const ComboBox& main = w->Settings().model.*b.box;
      QVERIFY(combo.isEditable());
      QCOMPARE(combo.count(), b.items.size());
      for (int row = 0; row < combo.count(); ++row) QCOMPARE(combo.itemText(row), b.items[row]);
      QCOMPARE(combo.currentIndex(), b.initial);
      // Moves to whichever row is not the initial one, so the change is actually seen in the
      // model.
      const int other = b.initial == 0 ? 1 : 0;
      combo.setCurrentIndex(other);
      QCOMPARE(main.SelectedRow(), other);
      // Edit text that matches no item clears the model's selection to -1.
      combo.setEditText("Stretch");
      QCOMPARE(main.SelectedRow(), -1);
      // Typing an item's text exactly selects that row again.
      combo.setEditText(b.items[0]);
      QCOMPARE(main.SelectedRow(), 0);
    }

    Child<QPushButton>(options, "Button1").click();
    QVERIFY(!options.isVisible());
  }

  void aboutBoxAndHelp() {
    // The recorder must outlive the handlers; they are removed before it goes out of scope.
    UrlRecorder recorder;
    for (const char* scheme : {"file", "https", "mailto"})
      QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
    WindowUnderTest w;

    Child<QAction>(*w, "MenuAbout").trigger();
    AboutBox& about = w->About();
    QVERIFY(about.isVisible());
    QVERIFY(about.isModal());
    QStringList labels;
    for (const QLabel* label : about.findChildren<QLabel*>()) labels.append(label->text());
    QVERIFY(labels.contains("Flarovex"));
    QVERIFY(labels.contains("Version 2.1"));
    QVERIFY(Child<QPushButton>(about, "OKButton").text() == "OK");

    // The link text passed is ignored: each label opens its own URL, as the recorded order below
    // shows.
    emit Child<QLabel>(about, "LinkWebSite").linkActivated("#");
    emit Child<QLabel>(about, "LinkSupport").linkActivated("#");
    Child<QPushButton>(about, "OKButton").click();
    QVERIFY(!about.isVisible());
    Child<QAction>(*w, "MenuHelpFile").trigger();
    Child<QAction>(*w, "MenuWebSite").trigger();
    // Order: web site and support mail from the about box, then the help file and the web site
    // from the Help menu.
    QCOMPARE(recorder.opened,
             QList<QUrl>({WebSiteUrl(), SupportMailUrl(), HelpFileUrl(), WebSiteUrl()}));
    QCOMPARE(SupportMailUrl().scheme(), "mailto");
    QCOMPARE(HelpFileUrl().fileName(), "help.html");
    // Removing the handlers keeps later calls from reaching a recorder that dies at the end of
    // this slot.
    for (const char* scheme : {"file", "https", "mailto"})
      QDesktopServices::unsetUrlHandler(scheme);

    // The help ships next to the program.
    QVERIFY(QFileInfo::exists(FLAROVEX_PROGRAM_FOLDER "/help.html"));
  }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
