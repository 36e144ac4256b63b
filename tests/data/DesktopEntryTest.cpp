// The desktop entry offers the program for the files it reads: the media types of the
// open dialog's supported files, as the desktop's MIME database names them, no more and
// no fewer, so that a file manager's Open With lists it for them.

#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QTest>

#include "app/dialogs/OpenDialogFilter.h"

namespace {

QSet<QString> EntryMimeTypes() {
  QFile entry(FLAROVEX_DESKTOP_ENTRY);
  if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
    qFatal("cannot read %s", FLAROVEX_DESKTOP_ENTRY);
  QSet<QString> types;
  while (!entry.atEnd()) {
    const QString line = QString::fromUtf8(entry.readLine()).trimmed();
    if (!line.startsWith("MimeType=")) continue;
    for (const QString& type : line.mid(int(sizeof "MimeType=") - 1).split(';', Qt::SkipEmptyParts))
      types.insert(type);
  }
  return types;
}

QStringList Sorted(const QSet<QString>& set) {
  QStringList list(set.begin(), set.end());
  list.sort();
  return list;
}

}  // namespace

class DesktopEntryTest : public QObject {
  Q_OBJECT
 private slots:
  void theEntryOffersTheTypesOfTheSupportedFiles() {
    QMimeDatabase database;
    QSet<QString> read;
    for (const std::string& extension : SupportedExtensions()) {
      for (const QMimeType& type :
           database.mimeTypesForFileName("file" + QString::fromStdString(extension))) {
        // ".ts" is also a translation source; no text is a media file.
        if (!type.name().startsWith("text/")) read.insert(type.name());
      }
    }
    const QSet<QString> listed = EntryMimeTypes();
    QVERIFY(listed.contains("video/mp4"));
    const QString notOffered = Sorted(read - listed).join(' ');
    QVERIFY2(notOffered.isEmpty(), qPrintable("read but not offered: " + notOffered));
    const QString notRead = Sorted(listed - read).join(' ');
    QVERIFY2(notRead.isEmpty(), qPrintable("offered but read by no extension: " + notRead));
  }
};

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "DesktopEntryTest.moc"
