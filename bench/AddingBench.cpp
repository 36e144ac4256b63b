// Adds N copies of a small generated clip through the main window's Add File and reports
// the files added per second from the open dialog's answer until every entry is listed
// and until every entry's columns are filled in (the adding is over), the rate of the
// probe alone on the same files on one thread, and the longest time the window went
// without handling its events while adding (measured by a 1 ms timer, which only fires
// while events are processed). The open dialog's own set-up is timed apart.
//   flarovex-bench-adding [N] [FOLDER]   (default 1000 files in a temporary folder)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "media/AVProbe.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

namespace {

QStringList MakeFiles(int count, const QString& folder) {
  ClipSpec spec{.fileName = "source.avi"};
  spec.width = 160;
  spec.height = 120;
  spec.seconds = 0.5;
  const std::filesystem::path source = WriteClip(spec, folder.toStdString());
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = QDir(folder).filePath(QString("clip-%1.avi").arg(i, 4, 10, QChar('0')));
    std::filesystem::copy_file(source, path.toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    paths.append(path);
  }
  std::filesystem::remove(source);
  return paths;
}

double ProbeRate(const QStringList& paths) {
  TAVProbe probe;
  QElapsedTimer clock;
  clock.start();
  for (const QString& path : paths) {
    if (probe.Open(path.toStdString())) probe.Close();
  }
  return paths.size() / (clock.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir scratch;
  const QString folder = argc > 2 ? QString(argv[2]) : scratch.path();
  QDir().mkpath(folder);
  const QStringList paths = MakeFiles(count, folder);

  WindowUnderTest w;
  QApplication::processEvents();

  QElapsedTimer sinceTick;
  QElapsedTimer clock;
  qint64 longestGapNs = 0;
  qint64 listedNs = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    sinceTick.restart();
    if (listedNs == 0 && w->List().Count() == count) listedNs = clock.nsecsElapsed();
  });
  ticker.start();

  qint64 dialogNs = 0;
  w.dialogs.whileChoosing = [&] {
    dialogNs = clock.nsecsElapsed();
    clock.restart();
    sinceTick.restart();
    longestGapNs = 0;
  };
  clock.start();
  sinceTick.start();
  w.AddFiles(paths);
  const double seconds = clock.nsecsElapsed() / 1e9;
  const double listedSeconds = (listedNs > 0 ? listedNs : clock.nsecsElapsed()) / 1e9;
  longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
  ticker.stop();

  if (w.Rows() != count) {
    std::fprintf(stderr, "listed %d of %d files\n", w.Rows(), count);
    return 1;
  }
  std::printf("files %d\nseconds %.3f\nfiles_per_second %.0f\nlongest_gap_ms %.1f\n", count,
              seconds, count / seconds, longestGapNs / 1e6);
  std::printf("listed_seconds %.3f\nlisted_files_per_second %.0f\n", listedSeconds,
              count / listedSeconds);
  std::printf("dialog_ms %.1f\n", dialogNs / 1e6);
  std::printf("probe_files_per_second %.0f\n", ProbeRate(paths));
  return 0;
}
