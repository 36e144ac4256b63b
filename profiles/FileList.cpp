/*
 * Carries out the checklist's edits. Each mutator changes entries_ first and only then, if an
 * observer is set, sends it one notice: per entry for insert, remove or change, and ListReset for
 * bulk edits.
 */
#include "profiles/FileList.h"

#include <utility>

// The case labels cover every enumerator. The trailing empty string is returned only for a value
// outside them.
const char* OutcomeText(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::Done:
      return "Done";
    case EntryOutcome::Failed:
      return "Fail";
    case EntryOutcome::Stopped:
      return "Abort";
  }
  return "";
}

// The index is taken after the push, so the observer sees an entry that already exists at that
// index.
int FileList::Add(FileEntry entry) {
  entries_.push_back(std::move(entry));
  const int index = Count() - 1;
  if (observer_) observer_->EntryInserted(index);
  return index;
}

// The bounds check comes before the erase, so a bad index changes nothing and sends no notice.
void FileList::Remove(int index) {
  At(index);  // throws for an index outside the list
  entries_.erase(entries_.begin() + index);
  if (observer_) observer_->EntryRemoved(index);
}

void FileList::Clear() {
  entries_.clear();
  if (observer_) observer_->ListReset();
}

// at() throws for a bad index. Writing the same text again sends no notice.
void FileList::SetText(int index, Column column, std::string text) {
  std::string& slot = entries_.at(index).SubItems[static_cast<int>(column)];
  if (slot == text) return;
  slot = std::move(text);
  if (observer_) observer_->EntryChanged(index);
}

void FileList::SetChecked(int index, bool checked) {
  bool& slot = entries_.at(index).Checked;
  if (slot == checked) return;
  slot = checked;
  if (observer_) observer_->EntryChanged(index);
}

// Sends ListReset even when every box already had the asked-for state, unlike SetChecked.
void FileList::SetAllChecked(bool checked) {
  for (FileEntry& entry : entries_) entry.Checked = checked;
  if (observer_) observer_->ListReset();
}

void FileList::SetColumn(Column column, const std::string& text) {
  for (FileEntry& entry : entries_) entry.SubItems[static_cast<int>(column)] = text;
  if (observer_) observer_->ListReset();
}
