#pragma once
// Keeps the file list on disk between starts of the program: saved a moment after each
// change, when the window closes and when the keeper goes; read back when the window
// opens. The file lives
// with the user's data (XDG_DATA_HOME), in Quenlo/Flarovex/queue.

#include <QObject>
#include <QTimer>
#include <string>

#include "filelist/FileList.h"

class QueueKeeper : public QObject, private FileListObserver {
  Q_OBJECT
 public:
  // Observes `list`, which must outlive the keeper.
  QueueKeeper(FileList& list, QObject* parent);
  ~QueueKeeper() override;

  // Appends the kept entries to the list.
  void Restore();
  // Writes the list now if it changed since it was last written.
  void SaveNow();
  static std::string FilePath();

 private:
  void EntryInserted(int) override { timer_.start(); }
  void EntryRemoved(int) override { timer_.start(); }
  void EntryChanged(int) override { timer_.start(); }
  void ListReset() override { timer_.start(); }

  FileList& list_;
  QTimer timer_;
  std::string saved_;  // the text last written or read
};
