#include "app/adding/ListCommands.h"

#include "app/adding/FileAdding.h"

ListCommands::ListCommands(ConversionDriver& driver, FileList& list,
                           const ConversionSettings& settings, DriverView& view)
    : driver_(driver), list_(list), settings_(settings), view_(view) {}

void ListCommands::AddFiles(const std::function<std::vector<std::string>()>& chooseFiles,
                            const std::function<void(int index)>& afterEach) {
  view_.StopPreviewPlayback();
  if (driver_.RunUnderWay()) return;
  driver_.BeforeListChange();
  driver_.ClearTasks();
  // What is done stays done: a run started after the adding goes on with the rest.
  list_.ResetProgress(true);
  if (!driver_.BeginAdding()) return;
  std::vector<std::string> refused;
  {
    struct Done {
      ConversionDriver& driver;
      ~Done() { driver.EndAdding(); }
    } done{driver_};
    const std::vector<std::string> paths = chooseFiles();
    refused =
        AddFilesToList(list_, paths, settings_.model.OutputLabel, UserDecimalPoint(), afterEach);
  }
  if (!refused.empty()) view_.FilesRefused(refused);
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
