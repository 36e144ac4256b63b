#pragma once
// The file list as a Qt table model: the caption with its check box, then the six shown
// texts of each entry. Follows the list through its observer; the list is the truth.

#include <QAbstractTableModel>
#include <array>

#include "filelist/FileList.h"

struct ListColumn {
  const char* caption;
  int width;  // pixels
  Qt::AlignmentFlag alignment;
};

// The caption column, then the shown texts in the order of Column.
inline constexpr std::array<ListColumn, 7> kListColumns{{
    {"Video File Name", 310, Qt::AlignLeft},
    {"Video Size", 90, Qt::AlignHCenter},
    {"FrameRate", 80, Qt::AlignHCenter},
    {"Duration", 60, Qt::AlignHCenter},
    {"Output", 65, Qt::AlignHCenter},
    {"Progress", 57, Qt::AlignHCenter},
    {"Frames", 60, Qt::AlignHCenter},
}};

class FileListModel : public QAbstractTableModel, private FileListObserver {
  Q_OBJECT
 public:
  // Observes `list` until destroyed; `list` must outlive the model.
  explicit FileListModel(FileList& list, QObject* parent = nullptr);
  ~FileListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void EntryInserted(int index) override;
  void EntryRemoved(int index) override;
  void EntryChanged(int index) override;
  void ListReset() override;

  FileList& list_;
  // The row count the views were last told; the list tells of a change after making it.
  int rows_ = 0;
};
