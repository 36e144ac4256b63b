// Opens the main window as the program does and prints the wall-clock time, in
// nanoseconds since the epoch, at which the window first painted; then ends. The caller
// takes the time before starting the process (bench/window.sh).

#include <time.h>

#include <QApplication>
#include <QEvent>
#include <cstdio>

#include "app/StartUp.h"
#include "app/dialogs/DialogRunner.h"

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Notes the first paint of anything in the main window.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && paintedNs == 0) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && qobject_cast<TForm1*>(widget->window()) != nullptr) {
        paintedNs = NowNs();
        QCoreApplication::exit(0);
      }
    }
    return false;
  }
  long long paintedNs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  FirstPaint firstPaint;
  application.installEventFilter(&firstPaint);
  DesktopDialogs dialogs;
  const std::unique_ptr<TForm1> window = OpenMainWindow(dialogs);
  if (!window) return 1;
  QApplication::exec();
  std::printf("%lld\n", firstPaint.paintedNs);
  return firstPaint.paintedNs != 0 ? 0 : 1;
}
