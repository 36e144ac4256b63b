#pragma once
// What the conversion driver asks of the view that shows it: the main window, or the
// command line's batch mode. Every call but Post comes on the view's own thread.

#include <functional>
#include <string>

#include "profiles/FileList.h"

class DriverView {
 public:
  virtual ~DriverView() = default;

  // Runs `call` later on the view's thread, in the order of posting. Called on worker
  // threads inside the engine component's lock: it must return without waiting for the
  // view.
  virtual void Post(std::function<void()> call) = 0;

  // The 200 ms driver timer; while enabled, the view calls ConversionDriver::Tick.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Disables or enables the controls that change the list or the settings. Enabling
  // leaves the settings boxes as the settings model's Enabled() says.
  virtual void SetControlsEnabled(bool enabled) = 0;
  virtual void SetProgressPosition(int percent) = 0;
  // The file size panel of the status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // Scrolls the entry into view.
  virtual void ShowEntry(int index) = 0;

  // An "Information" message with an OK button.
  virtual void Inform(const std::string& text) = 0;
  // A "Confirmation" question with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // The folder chooser, after Start found no usable output folder.
  virtual void ChooseOutputFolder() = 0;
  // Start and Add File stop the preview player first.
  virtual void StopPreview() {}

  // An entry's outcome, with the engine's text for a failure and the output file: the
  // one the run wrote, else the one the task was given.
  virtual void EntryEnded(int index, EntryOutcome outcome, const std::string& message,
                          const std::string& outputPath) {
    (void)index, (void)outcome, (void)message, (void)outputPath;
  }
};
