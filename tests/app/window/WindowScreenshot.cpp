// Writes a PNG of the main window, as the offscreen platform draws it, with a few
// generated clips in its list: the picture of the window in the README.
//   flarovex-window-shot OUTPUT.png

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "app/preview/PreviewPanel.h"
#include "tests/app/window/WindowTestSupport.h"
#include "tests/fixtures/MediaFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // A fixed folder, so the list shows the same paths on every run.
  QDir clips(QDir::temp().filePath(
      "flarovex-screenshot/family/holidays 2026/summer by the sea/phone and camera/Videos"));
  clips.removeRecursively();
  clips.mkpath(".");
  const std::filesystem::path folder = clips.path().toStdString();
  QStringList paths;
  for (const char* name : {"holiday.avi", "interview.mp4", "theme.mp3"}) {
    ClipSpec spec{.fileName = name};
    if (std::string(name).ends_with(".mp4")) {
      spec.videoCodec = "libx264";
      spec.audioCodec = "aac";
      spec.width = 640;
      spec.height = 360;
      spec.frameRate = {30000, 1001};
      spec.seconds = 3;
    } else if (std::string(name).ends_with(".mp3")) {
      spec.videoCodec.clear();
      spec.seconds = 5;
    }
    paths.append(QString::fromStdString(WriteClip(spec, folder).string()));
  }

  // Settings as a first start has them: today's default format.
  WindowUnderTest w([](QSettings& store) { store.setValue("FilesAtOnce", 1); });
  w->Settings().OutputFolder = QDir::cleanPath(clips.filePath("../Converted")).toStdString();
  w->ShowSettings();
  w.AddFiles(paths);
  // The first clip in the preview, held at a frame.
  w.Control<QTableView>("ListView1").selectRow(0);
  w.Click("ButtonPlay");
  PreviewGraph& graph = w->Preview().Graph();
  if (!QTest::qWaitFor([&] { return graph.Loaded() && graph.PositionMs() > 800; }, 10000)) {
    std::fprintf(stderr, "the preview shows no frame; the picture has an empty player\n");
  }
  w.Click("ButtonPause");
  QTest::qWait(200);
  QApplication::processEvents();
  const bool saved = w->grab().save(argv[1]);
  clips.removeRecursively();
  if (!saved) std::fprintf(stderr, "cannot write %s\n", argv[1]);
  return saved ? 0 : 1;
}
