/*
 * Presents the FileList to Qt views as a flat table of kListColumns columns, and reads every cell
 * straight from the list. The list reports inserts, removals, changes and resets through its
 * observer interface, and each report becomes the matching model signal. rows_ holds the count the
 * views were last told, so rowCount agrees with the begin and end calls even after the list has
 * already changed. Only the check box of column 0 can be edited, and that edit is written back to
 * the list.
 */
#include "app/window/FileListModel.h"

FileListModel::FileListModel(FileList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rows_(list.Count()) {
  // Registered for the model's whole life. The destructor unregisters, so no report reaches a
  // destroyed model.
  list_.AddObserver(this);
}

FileListModel::~FileListModel() { list_.RemoveObserver(this); }

int FileListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent index has no child rows.
  return parent.isValid() ? 0 : rows_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kListColumns.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // A view may ask for a row the list has just given up, before it hears of it.
  if (!index.isValid() || index.row() >= list_.Count()) return {};
  const FileEntry& entry = list_.At(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // SubItems starts at the first shown text, so column 1 reads SubItems[0].
      return QString::fromStdString(column == 0 ? entry.Caption : entry.SubItems[column - 1]);
    case Qt::CheckStateRole:
      if (column == 0) return entry.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ToolTipRole: {
      // Why the entry failed, wherever the pointer rests on it; on the name, after the
      // whole path the column may show shortened.
      const QString failure = QString::fromStdString(entry.Failure());
      // Other columns show a tip only when there is a failure; an empty QVariant shows none.
      if (column != 0) return failure.isEmpty() ? QVariant() : failure;
      const QString path = QString::fromStdString(entry.Caption);
      return failure.isEmpty() ? path : path + "\n" + failure;
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(kListColumns[column].alignment | Qt::AlignVCenter));
    default:
      return {};
  }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= list_.Count())
    return false;
  // Any state but Checked, partly checked included, unchecks the entry.
  list_.SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(kListColumns.size()))
    return {};
  if (role == Qt::DisplayRole) return QString(kListColumns[section].caption);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(kListColumns[section].alignment | Qt::AlignVCenter));
  return {};
}

void FileListModel::EntryInserted(int index) {
  // The list has already inserted the entry, so rows_ is raised between begin and end to match
  // what the views are told.
  beginInsertRows({}, index, index);
  ++rows_;
  endInsertRows();
}

void FileListModel::EntryRemoved(int index) {
  beginRemoveRows({}, index, index);
  --rows_;
  endRemoveRows();
}

void FileListModel::EntryChanged(int index) {
  // Repaints the whole row, all seven columns.
  emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void FileListModel::ListReset() {
  if (rows_ == list_.Count()) {
    // Texts or checks changed in place: the selection and the scroll position stay.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    return;
  }
  // A changed count means a full reset, which loses the selection and the scroll position.
  beginResetModel();
  rows_ = list_.Count();
  endResetModel();
}
