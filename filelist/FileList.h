#pragma once
// The file checklist as plain data: one entry per listed media file, with a check box,
// its path as caption and seven texts (six shown columns and one hidden text), and what
// its last conversion came to. The window's list view, the kept queue and the batch mode
// are views of it; the task builder reads it. Used on one thread (the user-interface
// thread); observers are told of every change.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/SourceVideo.h"

enum class Column { VideoSize, FrameRate, Duration, Output, Progress, Frames, Hidden };
inline constexpr int kColumnCount = 7;

// How an entry's conversion ended. Logic compares these; the Progress column shows
// OutcomeText.
enum class EntryOutcome { Done, Failed, Stopped };

// "Done", "Fail" or "Abort".
const char* OutcomeText(EntryOutcome outcome);

// Appends `line` and a line end to `log` while it holds less than `maxBytes`; the line
// that would pass the bound is replaced by a note that the rest is left out.
void AppendLogLine(std::string& log, const std::string& line, size_t maxBytes);

struct FileEntry {
  std::string Caption;
  std::array<std::string, kColumnCount> SubItems{};
  bool Checked = true;
  // Why the probe could not open the file ("Error" in the Progress column); empty when
  // it could.
  std::string ProbeError;
  // The last conversion's end; none before the first and after the Progress column was
  // emptied.
  std::optional<EntryOutcome> Outcome;
  std::string Reason;      // the engine's text for a failure
  std::string OutputPath;  // the file the conversion wrote, or was to write
  std::string Log;         // what the engine logged while converting it
  // What the probe found of the file's pictures, as values; none for a file without
  // them. Known only when Probed: an entry restored from a kept list was not probed.
  std::optional<SourceVideo> Video;
  bool Probed = false;

  const std::string& Text(Column column) const { return SubItems[static_cast<int>(column)]; }
  bool IsDone() const { return Outcome == EntryOutcome::Done; }
  // Done, and for the format of `label`: the Output column of a done entry keeps the
  // label it was converted to.
  bool IsDoneAs(const std::string& label) const {
    return IsDone() && Text(Column::Output) == label;
  }
  bool IsFailed() const { return Outcome == EntryOutcome::Failed; }
  // Why the entry failed: its conversion's reason, or before any outcome the probe's;
  // empty when it did not fail.
  const std::string& Failure() const {
    static const std::string none;
    if (Outcome) return Outcome == EntryOutcome::Failed ? Reason : none;
    return ProbeError;
  }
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

  // Appends an entry; returns its index.
  int Add(FileEntry entry);
  void Remove(int index);
  // Removes every entry for which `pick` is true; the number removed.
  template <class Pick>
  int RemoveIf(Pick pick) {
    int removed = 0;
    for (int i = Count() - 1; i >= 0; --i) {
      if (!pick(entries_[i])) continue;
      Remove(i);
      ++removed;
    }
    return removed;
  }
  // The entry at `from` goes to `to`, the entries between move up or down one place.
  // Throws std::out_of_range for an index outside the list.
  void Move(int from, int to);
  void Clear();

  void SetText(int index, Column column, std::string text);
  // What the probe found, told once: the Video Size, FrameRate and Duration texts; for a
  // file it could not open, the reason, "Error" and no Output.
  void SetProbed(int index, std::string videoSize, std::string frameRate, std::string duration,
                 std::string probeError);
  // The probe's facts of the entry's pictures (see FileEntry::Video). Not shown: the
  // observers are not told.
  void SetSourceVideo(int index, std::optional<SourceVideo> video);
  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  // The same text in one column of every entry.
  void SetColumn(Column column, const std::string& text);

  // The entry's conversion ended: its outcome, the reason for a failure and its output
  // file; the Progress column shows the outcome.
  void SetOutcome(int index, EntryOutcome outcome, std::string reason, std::string outputPath);
  // Empties the Progress column and forgets the outcomes and logs of the last
  // conversions; with `keepDone`, entries done as `label` keep all of it. Entries that
  // lose their outcome show `label` in the Output column.
  void ResetProgress(bool keepDone, const std::string& label);
  // Empties the Progress column of entries without an outcome (what a stopped run left
  // there); outcomes stay.
  void ClearUnfinishedProgress();
  // The output format's label in the Output column of every entry not done: a done
  // entry keeps its outcome and the label it was converted to.
  void SetOutputLabel(const std::string& label);
  // Adds a line to the entry's log, up to a bound. Observers are not told.
  void AppendLog(int index, const std::string& line);

  // Not owned; each must be removed before it goes.
  void AddObserver(FileListObserver* observer);
  void RemoveObserver(FileListObserver* observer);

 private:
  template <class Call>
  void Tell(Call call) {
    for (FileListObserver* observer : observers_) call(*observer);
  }
  void ResetEntryProgress(FileEntry& entry);

  std::vector<FileEntry> entries_;
  std::vector<FileListObserver*> observers_;
};
