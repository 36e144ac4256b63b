#pragma once
// The list commands: adding files, removing an entry, clearing the list. They wait for
// the conversion driver's phase: nothing is added during a run, and Remove, Clear and the
// driver's Start wait for the adding and the run. The adding is the driver's Adding
// phase. On the view's thread.

#include <functional>
#include <string>
#include <vector>

#include "app/core/ConversionDriver.h"
#include "app/core/DriverView.h"
#include "filelist/FileList.h"
#include "profiles/settings/ConversionSettings.h"

// The note for `count` files left out as already listed.
std::string AlreadyListedNote(size_t count);

class ListCommands {
 public:
  // All references must outlive the commands.
  ListCommands(ConversionDriver& driver, FileList& list, const ConversionSettings& settings,
               DriverView& view);

  // Adds the files `chooseFiles` gives, as AddFilesToList does with `afterEach`; files
  // that are not regular are left out and the view told, files already listed are left
  // out with a note. Refused during a run; a second
  // AddFiles while one runs only empties the Progress column.
  void AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                const std::function<void(int index)>& afterEach);
  void RemoveEntry(int index);
  void ClearAll();
  // Moves the entry at `index` by `step` places (-1 up, 1 down), as far as the list
  // goes; the place it ends at, or -1 when it cannot move now.
  int MoveEntry(int index, int step);
  // The entries that failed get their check and a Start converts what is not done.
  void RetryFailed();
  // The entries done for the current format leave the list.
  void RemoveDone();

 private:
  ConversionDriver& driver_;
  FileList& list_;
  const ConversionSettings& settings_;
  DriverView& view_;
};
