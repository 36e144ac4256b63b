#pragma once
// What the conversion driver and the list commands ask of the view that shows them: the
// main window, or the command line's batch mode. Every call but Post comes on the view's
// own thread.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/core/ConversionTexts.h"
#include "app/core/RunProgress.h"
#include "filelist/FileList.h"

// How often the driver's timer ticks, in the window and in the batch mode alike.
inline constexpr std::chrono::milliseconds kDriverTick{200};

class DriverView {
 public:
  virtual ~DriverView() = default;

  // Runs `call` later on the view's thread, in the order of posting. Called on worker
  // threads inside the engine component's lock: it must return without waiting for the
  // view.
  virtual void Post(std::function<void()> call) = 0;

  // The driver's timer: while enabled, the view calls ConversionDriver::Tick every
  // kDriverTick.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Disables or enables the controls that change the list or the settings. Enabling
  // leaves the settings boxes as the settings model's Enabled() says.
  virtual void SetControlsEnabled(bool enabled) = 0;
  virtual void SetProgressPosition(int percent) = 0;
  // The file size panel of the status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // A passing note in the status bar, such as files left out as already listed.
  virtual void ShowNote(const std::string& text) { (void)text; }
  // Scrolls the entry into view.
  virtual void ShowEntry(int index) = 0;

  // An "Information" message with an OK button.
  virtual void Inform(const std::string& text) = 0;
  // A "Confirmation" question with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // The folder chooser, after Start found no usable output folder.
  virtual void ChooseOutputFolder() = 0;
  // `question` (CreateFolderQuestion) about a missing output folder the user gave,
  // answered kCreateFolder (true) or kChooseAnotherFolder.
  virtual bool OfferToCreateFolder(const std::string& question) {
    (void)question;
    return false;
  }
  // Start stops the preview player and lets it go.
  virtual void StopPreview() {}
  // Adding files stops the preview's playback only.
  virtual void StopPreviewPlayback() {}

  // An entry's step begins: its task is built and handed over, or it fails at once.
  // EntryEnded follows for it.
  virtual void EntryBegun(int index) { (void)index; }
  // An entry's outcome, with the engine's text for a failure and the output file: the
  // one the run wrote, else the one the task was given.
  virtual void EntryEnded(int index, EntryOutcome outcome, const std::string& message,
                          const std::string& outputPath) {
    (void)index, (void)outcome, (void)message, (void)outputPath;
  }

  // Files left out of an adding, each with why ("clip.mp4: not a regular file but a
  // FIFO"); after the adding is over.
  virtual void FilesRefused(const std::vector<std::string>& reasons) { (void)reasons; }

  // A run begins (true) or is over (false), by its completion, a stop or the closing.
  virtual void RunUnderWay(bool underWay) { (void)underWay; }
  // Where the run is; an empty status once it is over.
  virtual void ShowRunStatus(const RunStatus& status) { (void)status; }
  // The run went through the list to its end: "All Conversions Completed", with what
  // its entries came to.
  virtual void RunCompleted(const RunCounts& counts) {
    (void)counts;
    Inform(kAllConversionsCompleted);
  }
  // The run's log or an entry's grew.
  virtual void LogChanged() {}
};
