#include "tools/BatchRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/adding/ListCommands.h"
#include "app/core/ConversionDriver.h"
#include "base/FilePaths.h"
#include "media/LocalInput.h"
#include "media/ProgramFolder.h"
#include "tasks/FormatAvailability.h"
#include "tools/BatchArguments.h"
#include "tools/BatchSettings.h"
#include "tools/CliArguments.h"
#include "tools/InterruptWatcher.h"
#include "tools/PostedCalls.h"

namespace {

constexpr const char* kPrefix = "flarovex-cli: ";

// The window's part, played on a terminal: outcomes become lines, progress a line that
// is rewritten, questions are answered yes (the user asked to stop with Ctrl-C).
class BatchView : public DriverView {
 public:
  BatchView(ConsoleOutput& console, const FileList& list) : console_(console), list_(list) {}

  void Post(std::function<void()> call) override { calls_.Post(std::move(call)); }
  void SetTimerEnabled(bool enabled) override {
    timerEnabled_ = enabled;
    nextTick_ = PostedCalls::Clock::now() + kDriverTick;
  }
  void SetControlsEnabled(bool) override {}
  void SetProgressPosition(int) override {}
  // The last of a progress report's updates: shown with the entry's share done.
  void SetStatusText(const std::string& text) override {
    if (running_ < 0) return;
    const FileEntry& entry = list_.At(running_);
    console_.Progress("[" + std::to_string(running_ + 1) + "/" + std::to_string(list_.Count()) +
                      "] " + std::filesystem::path(entry.Caption).filename().string() + " " +
                      entry.Text(Column::Progress) + "  " + text);
  }
  void ShowEntry(int index) override { running_ = index; }
  void Inform(const std::string&) override {}
  void FilesRefused(const std::vector<std::string>& reasons) override {
    for (const std::string& reason : reasons) console_.Message(kPrefix + reason + "; not added");
    refused_ += static_cast<int>(reasons.size());
  }
  bool Confirm(const std::string&) override { return true; }
  void ChooseOutputFolder() override {}
  void EntryEnded(int index, EntryOutcome outcome, const std::string& message,
                  const std::string& outputPath) override {
    running_ = -1;
    std::string line = list_.At(index).Caption + " -> " + outputPath + ": " + OutcomeText(outcome);
    if (outcome == EntryOutcome::Failed && !message.empty()) line += ": " + message;
    console_.Summary(line);
    switch (outcome) {
      case EntryOutcome::Done:
        ++done_;
        break;
      case EntryOutcome::Failed:
        ++failed_;
        break;
      case EntryOutcome::Stopped:
        ++aborted_;
        break;
    }
  }

  // Runs posted calls and timer ticks while `running` holds.
  template <class Running, class Tick>
  void Loop(Running running, Tick tick) {
    while (running()) {
      const auto now = PostedCalls::Clock::now();
      calls_.RunUntil(timerEnabled_ ? nextTick_ : now + kDriverTick);
      if (timerEnabled_ && PostedCalls::Clock::now() >= nextTick_) {
        nextTick_ += kDriverTick;
        tick();
      }
    }
  }

  int Done() const { return done_; }
  int Refused() const { return refused_; }
  int Failed() const { return failed_; }
  int Aborted() const { return aborted_; }

 private:
  ConsoleOutput& console_;
  const FileList& list_;
  PostedCalls calls_;
  bool timerEnabled_ = false;
  PostedCalls::Clock::time_point nextTick_{};
  int running_ = -1;  // the entry whose progress is shown
  int done_ = 0, failed_ = 0, aborted_ = 0;
  int refused_ = 0;  // files left out of the list
};

std::string Summary(const BatchView& view, int files) {
  const int unconverted = files - view.Done() - view.Failed() - view.Aborted();
  std::string text = std::to_string(files) + (files == 1 ? " file: " : " files: ") +
                     std::to_string(view.Done()) + " done, " + std::to_string(view.Failed()) +
                     " failed, " + std::to_string(view.Aborted()) + " stopped";
  if (unconverted > 0) text += ", " + std::to_string(unconverted) + " not converted";
  return text;
}

}  // namespace

CliExit RunBatch(const std::vector<std::string>& args, ConsoleOutput& console) {
  BatchOptions options;
  ConversionSettings settings;
  const CatalogueEntry* format = nullptr;
  try {
    options = ParseBatchArguments(args);
    if (options.help) {
      console.Summary(BatchUsage());
      return kExitDone;
    }
    if (options.listFormats) {
      // With the libraries at hand, the formats they cannot write say so.
      VUDozuvEVA component;
      if (!component.LoadLibraries(MediaLibraryFolder(), true)) {
        console.Summary(FormatListText());
      } else {
        const auto availability = CheckCatalogue();
        console.Summary(FormatListText(availability.data()));
      }
      return kExitDone;
    }
    format = &ApplyBatchSettings(options, settings);
  } catch (const CliUsageError& error) {
    console.Message(kPrefix + std::string(error.what()) + "\n" + BatchUsage());
    return kExitUsage;
  }
  std::error_code error;
  settings.OutputFolder = AbsolutePaths({settings.OutputFolder}).front();
  if (!std::filesystem::is_directory(options.outputFolder, error)) {
    console.Message(kPrefix + ("the output folder " + options.outputFolder + " does not exist"));
    return kExitUsage;
  }

  const std::string programFolder = ProgramFolder();
  VUDozuvEVA component;
  if (!component.LoadLibraries(MediaLibraryFolder(), true)) {
    console.Message(kPrefix + component.LastError());
    return kExitFailed;
  }
  // Refused before any file is touched rather than failed at every one.
  if (const FormatAvailability availability = AvailabilityOf(*format); !availability.available) {
    console.Message(kPrefix + std::string(format->caption) + " " + availability.reason);
    return kExitFailed;
  }

  FileList list;
  BatchView view(console, list);
  ConversionDriver driver(component, list, settings, view, programFolder);
  ListCommands(driver, list, settings, view)
      .AddFiles([&] { return AbsolutePaths(options.files); }, nullptr);

  InterruptWatcher watcher([&] {
    console.Message(std::string(kPrefix) + "stopping; Ctrl-C again quits at once");
    // An input being opened may wait for data that never comes, holding the loop.
    LocalInput::InterruptAll();
    view.Post([&] { driver.Stop(); });
  });
  driver.Start();
  view.Loop([&] { return driver.Running(); }, [&] { driver.Tick(); });

  // Files left out count as not converted.
  const int files = list.Count() + view.Refused();
  console.Summary(Summary(view, files));
  if (watcher.Interrupted()) return kExitStopped;
  return view.Done() == files ? kExitDone : kExitFailed;
}
