/*
 * Carries out the list commands on the view's thread. Each first asks the conversion driver
 * whether the list may change now, and calls BeforeListChange before changing it, so stopped tasks
 * are shown ended before entries move. AddFiles runs inside the driver's Adding phase. It drops
 * paths already listed or repeated, hands the rest to AddFilesToList, and then reports the refused
 * files and the count left out.
 */
#include "app/adding/ListCommands.h"

#include <algorithm>
#include <set>

#include "app/adding/FileAdding.h"

namespace {

// `paths` without those the list holds already or that come twice; `left` counts them.
std::vector<std::string> NotListedYet(const FileList& list, std::vector<std::string> paths,
                                      size_t& left) {
  // Captions are the listed paths, so the comparison is exact text: the same file written
  // differently is not caught.
  std::set<std::string> seen;
  for (int i = 0; i < list.Count(); ++i) seen.insert(list.At(i).Caption);
  const size_t before = paths.size();
  // A failed insert marks both an already listed path and a repeat. With "a" listed and paths
  // {"a","b","b"}, only {"b"} stays and `left` is 2.
  std::erase_if(paths, [&seen](const std::string& path) { return !seen.insert(path).second; });
  left = before - paths.size();
  return paths;
}

}  // namespace

std::string AlreadyListedNote(size_t count) {
  return count == 1 ? "1 file is already in the list."
                    : std::to_string(count) + " files are already in the list.";
}

ListCommands::ListCommands(ConversionDriver& driver, FileList& list,
                           const ConversionSettings& settings, DriverView& view)
    : driver_(driver), list_(list), settings_(settings), view_(view) {}

void ListCommands::AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                            const std::function<void(int index)>& afterEach) {
  view_.StopPreviewPlayback();
  if (driver_.RunUnderWay()) return;
  driver_.BeforeListChange();
  driver_.ClearTasks();
  // What is done stays done, and what failed stays marked: a run started after the
  // adding goes on with the rest.
  list_.ClearUnfinishedProgress();
  // A second AddFiles during an adding gets this far, having emptied the unfinished progress, and
  // stops here because the phase is Adding.
  if (!driver_.BeginAdding()) return;
  std::vector<std::string> refused;
  size_t listed = 0;
  {
    // The destructor ends the Adding phase even when chooseFiles or AddFilesToList throws, so the
    // driver never stays in Adding.
    struct Done {
      ConversionDriver& driver;
      ~Done() { driver.EndAdding(); }
    } done{driver_};
    const std::vector<std::string> paths = NotListedYet(list_, chooseFiles(), listed);
    refused =
        AddFilesToList(list_, paths, settings_.model.OutputLabel, UserDecimalPoint(), afterEach);
  }
  // The view hears of refusals and duplicates only after EndAdding, with the phase back to Idle or
  // Stopping.
  if (!refused.empty()) view_.FilesRefused(refused);
  if (listed > 0) view_.ShowNote(AlreadyListedNote(listed));
}

void ListCommands::RemoveEntry(int index) {
  // During a run the entries after the current one would move under the walk.
  if (!driver_.ListMayChange() || index < 0 || index >= list_.Count()) return;
  driver_.BeforeListChange();
  list_.Remove(index);
}

void ListCommands::ClearAll() {
  if (!driver_.ListMayChange()) return;
  driver_.BeforeListChange();
  driver_.ClearTasks();
  list_.Clear();
}

int ListCommands::MoveEntry(int index, int step) {
  if (!driver_.ListMayChange() || index < 0 || index >= list_.Count()) return -1;
  // With 5 entries, index 4 and step 1 clamp to 4, so it returns 4 with no change; index 0 and
  // step -1 likewise stay at 0.
  const int to = std::clamp(index + step, 0, list_.Count() - 1);
  if (to == index) return index;
  driver_.BeforeListChange();
  list_.Move(index, to);
  return to;
}

void ListCommands::RetryFailed() {
  if (!driver_.ListMayChange()) return;
  for (int i = 0; i < list_.Count(); ++i) {
    // Only failed entries gain a check; the others keep theirs, and Start then sees which checked
    // entries are done and which are left.
    if (list_.At(i).IsFailed()) list_.SetChecked(i, true);
  }
  driver_.Start();
}

void ListCommands::RemoveDone() {
  if (!driver_.ListMayChange()) return;
  driver_.BeforeListChange();
  const std::string& label = settings_.model.OutputLabel;
  // Uses the current output label, so entries done for another format stay.
  list_.RemoveIf([&label](const FileEntry& entry) { return entry.IsDoneAs(label); });
}
