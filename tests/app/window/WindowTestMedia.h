#pragma once
// What the window tests share besides the window: a file no demuxer reads, a clip that
// converts for longer than a test takes between its steps, and fresh output folders.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

class WindowTestMedia {
 public:
  // Writes the files; false when the scratch folder cannot be made.
  bool Make() {
    if (!scratch_.isValid()) return false;
    junk_ = scratch_.filePath("junk.avi");
    std::ofstream(junk_.toStdString()) << "not media";
    ClipSpec spec{.fileName = "long.avi"};
    spec.seconds = 30;
    longClip_ = QString::fromStdString(WriteClip(spec, scratch_.path().toStdString()).string());
    return true;
  }
  const QString& Junk() const { return junk_; }
  const QString& LongClip() const { return longClip_; }
  QString FilePath(const QString& name) const { return scratch_.filePath(name); }
  QString Folder() const { return scratch_.path(); }

  // A new existing output folder, chosen through the folder button.
  QString ChooseOutputFolder(WindowUnderTest& w) {
    const QString folder = scratch_.filePath(QString("out-%1").arg(++folders_));
    QDir().mkpath(folder);
    w.dialogs.fileAnswers.push_back({folder});
    w.Click("ButtonBrowseForFolder");
    return folder;
  }

 private:
  QTemporaryDir scratch_;
  QString junk_;
  QString longClip_;
  int folders_ = 0;
};

inline bool WaitForMessage(WindowUnderTest& w, const QString& text) {
  return QTest::qWaitFor([&] { return w.dialogs.Texts().contains(text); }, kConversionTimeoutMs);
}
