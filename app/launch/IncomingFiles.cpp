#include "app/launch/IncomingFiles.h"

#include <QApplication>
#include <utility>

#include "app/launch/SingleWindow.h"
#include "app/window/MainWindow.h"

namespace {

// Looks again this often while files wait: the end of a run or a dialog shows within a
// moment, and nothing is looked at while no file waits.
constexpr int kRetryIntervalMs = 250;

}  // namespace

IncomingFiles::IncomingFiles(TForm1& window, SingleWindow* single)
    : window_(window), single_(single) {
  retry_.setInterval(kRetryIntervalMs);
  connect(&retry_, &QTimer::timeout, this, &IncomingFiles::AddWhenPossible);
  if (single_ == nullptr) return;
  single_->SetReceiver([this](const std::vector<std::string>& paths) {
    BringToFront(window_);
    Add(paths);
  });
}

IncomingFiles::~IncomingFiles() {
  if (single_ != nullptr) single_->SetReceiver(nullptr);
}

void IncomingFiles::Add(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  waiting_.insert(waiting_.end(), paths.begin(), paths.end());
  // Not from inside the call that brought them: that may be a bus call awaiting its reply.
  QTimer::singleShot(0, this, &IncomingFiles::AddWhenPossible);
}

void IncomingFiles::AddWhenPossible() {
  if (waiting_.empty()) {
    retry_.stop();
    return;
  }
  std::vector<std::string> paths = std::exchange(waiting_, {});
  if (QApplication::activeModalWidget() == nullptr && window_.TakeFiles(paths)) {
    // Files that came in while these were being added wait for the next look.
    if (waiting_.empty()) retry_.stop();
    return;
  }
  paths.insert(paths.end(), waiting_.begin(), waiting_.end());
  waiting_ = std::move(paths);
  retry_.start();
}

void BringToFront(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}
