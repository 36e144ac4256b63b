#pragma once
// The real main window for a test: opened the way the program opens it, with its
// settings in a private folder and its dialogs answered by a script.

#include <QAbstractItemModel>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>

#include "app/StartUp.h"
#include "app/window/MainWindow.h"
#include "tests/app/dialogs/ScriptedDialogs.h"

// Points the user's settings, data and configuration (XDG_DATA_HOME, XDG_CONFIG_HOME) at
// a new empty folder while it lives.
class PrivateSettings {
 public:
  PrivateSettings() : dataHome_(qgetenv("XDG_DATA_HOME")), configHome_(qgetenv("XDG_CONFIG_HOME")) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    qputenv("XDG_DATA_HOME", folder_.filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigFolder().toLocal8Bit());
  }
  ~PrivateSettings() {
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_HOME", dataHome_}, std::pair{"XDG_CONFIG_HOME", configHome_}}) {
      if (value.isEmpty())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  // The file QSettings("Quenlo", "Flarovex") uses.
  QString FilePath() const { return QSettings("Quenlo", "Flarovex").fileName(); }
  QString ConfigFolder() const { return folder_.filePath("config"); }

 private:
  QTemporaryDir folder_;
  QByteArray dataHome_;
  QByteArray configHome_;
};

// What a window finds kept when no test says otherwise: an output folder not chosen yet,
// Flash video, the format of the original list's first row, and one file converted at a
// time, the order the tests follow.
inline void KeptEmptyOutputFolder(QSettings& store) {
  store.setValue("Output Folder", "");
  store.setValue("ComboOutputFormat", 0);
  store.setValue("FilesAtOnce", 1);
}

template <class Widget>
Widget& Child(QObject& parent, const char* name) {
  auto* child = parent.findChild<Widget*>(name);
  if (child == nullptr) qFatal("no control named %s", name);
  return *child;
}

struct WindowUnderTest {
  // `stored` writes what the window finds in its settings when it opens.
  explicit WindowUnderTest(const std::function<void(QSettings&)>& stored = KeptEmptyOutputFolder) {
    if (stored) {
      QSettings store("Quenlo", "Flarovex");
      stored(store);
    }
    window = OpenMainWindow(dialogs);
  }

  PrivateSettings settings;
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> window;

  TForm1& operator*() { return *window; }
  TForm1* operator->() { return window.get(); }

  // The main window's controls only, not the options dialog's of the same name.
  template <class Widget>
  Widget& Control(const char* name) {
    return Child<Widget>(*window->centralWidget(), name);
  }
  void Click(const char* button) { Control<QToolButton>(button).click(); }

  // Chooses `paths` in the open dialog of Add File.
  void AddFiles(const QStringList& paths) {
    dialogs.fileAnswers.push_back(paths);
    Click("ButtonAddFile");
  }
  QString Cell(int row, int column) {
    QAbstractItemModel& model = *Control<QTableView>("ListView1").model();
    return model.data(model.index(row, column)).toString();
  }
  int Rows() { return Control<QTableView>("ListView1").model()->rowCount(); }
};

// Column numbers of the list view: the caption, then the file list's columns.
inline int ViewColumn(Column column) { return static_cast<int>(column) + 1; }

// Long enough for a conversion in the sanitizer build.
inline constexpr int kConversionTimeoutMs = 180'000;
