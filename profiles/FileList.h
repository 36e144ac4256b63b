#pragma once
// The file checklist as plain data: one entry per listed media file, with a check box,
// its path as caption and seven texts (six shown columns and one hidden text). The
// window's list view and the batch mode are views of it; the task builder reads it.
// Used on one thread (the user-interface thread); observers are told of every change.

#include <array>
#include <string>
#include <vector>

enum class Column { VideoSize, FrameRate, Duration, Output, Progress, Frames, Hidden };
inline constexpr int kColumnCount = 7;

// How an entry's conversion ended. Logic compares these; the Progress column shows
// OutcomeText.
enum class EntryOutcome { Done, Failed, Stopped };

// "Done", "Fail" or "Abort".
const char* OutcomeText(EntryOutcome outcome);

struct FileEntry {
  std::string Caption;
  std::array<std::string, kColumnCount> SubItems{};
  bool Checked = true;

  const std::string& Text(Column column) const { return SubItems[static_cast<int>(column)]; }
};

class FileListObserver {
 public:
  virtual ~FileListObserver() = default;
  virtual void EntryInserted(int index) = 0;
  virtual void EntryRemoved(int index) = 0;
  virtual void EntryChanged(int index) = 0;
  // Every entry may have changed, or the list was emptied.
  virtual void ListReset() = 0;
};

class FileList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Throws std::out_of_range for an index outside the list.
  const FileEntry& At(int index) const { return entries_.at(index); }

  // Appends a checked entry; returns its index.
  int Add(FileEntry entry);
  void Remove(int index);
  void Clear();

  void SetText(int index, Column column, std::string text);
  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  // The same text in one column of every entry.
  void SetColumn(Column column, const std::string& text);

  // Not owned; null to stop observing.
  void SetObserver(FileListObserver* observer) { observer_ = observer; }

 private:
  std::vector<FileEntry> entries_;
  FileListObserver* observer_ = nullptr;
};
