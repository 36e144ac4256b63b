#include "app/state/QueueKeeper.h"

#include <QStandardPaths>

#include "filelist/QueueFile.h"

namespace {

// Changes come in bursts (adding files, a run's progress); one write follows each burst.
constexpr int kSaveDelayMs = 500;

}  // namespace

QueueKeeper::QueueKeeper(FileList& list, QObject* parent) : QObject(parent), list_(list) {
  timer_.setSingleShot(true);
  timer_.setInterval(kSaveDelayMs);
  connect(&timer_, &QTimer::timeout, this, &QueueKeeper::SaveNow);
  list_.AddObserver(this);
}

QueueKeeper::~QueueKeeper() {
  // File > Exit closes nothing: a change still waiting is written now.
  if (timer_.isActive()) SaveNow();
  list_.RemoveObserver(this);
}

std::string QueueKeeper::FilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
         "/Quenlo/Flarovex/queue";
}

void QueueKeeper::Restore() {
  for (FileEntry& entry : LoadQueueFile(FilePath())) list_.Add(std::move(entry));
  saved_ = QueueText(list_);
  timer_.stop();
}

void QueueKeeper::SaveNow() {
  timer_.stop();
  std::string text = QueueText(list_);
  // A run's progress changes the list often and the kept text seldom.
  if (text == saved_) return;
  if (SaveQueueFile(FilePath(), text)) saved_ = std::move(text);
}
