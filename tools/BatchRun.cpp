/*
 * Runs the batch form from arguments to exit status. Help, format listing and summary mode answer
 * at once. Otherwise the settings are applied, a signal watcher is installed, and folders, given
 * paths, libraries, format availability and report are checked in turn, with each failure ending
 * the run before any file is touched. Inputs whose output already exists may be skipped. The rest
 * go into a FileList that a ConversionDriver runs, with BatchView standing in for the window and
 * forwarding outcomes to the BatchLedger. After the loop, inputs the stop left untouched are
 * recorded, and the ledger prints the summary and picks the exit status.
 */
#include "tools/BatchRun.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>

#include "app/adding/ListCommands.h"
#include "app/core/ConversionDriver.h"
#include "base/FileNames.h"
#include "base/FilePaths.h"
#include "media/LocalInput.h"
#include "media/ProgramFolder.h"
#include "report/ReportFile.h"
#include "report/RetryReasons.h"
#include "tasks/FormatAvailability.h"
#include "tasks/OutputNaming.h"
#include "tools/BatchArguments.h"
#include "tools/BatchLedger.h"
#include "tools/BatchSettings.h"
#include "tools/CliArguments.h"
#include "tools/InterruptWatcher.h"
#include "tools/PostedCalls.h"
#include "tools/SourceReplacement.h"
#include "tools/SummaryRun.h"
#include "tools/WorkList.h"

namespace {

constexpr const char* kPrefix = "flarovex-cli: ";
// Inputs named when many are refused at once.
constexpr size_t kNamedAtMost = 3;

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// False for a missing path and for directories or devices, so only an existing plain file counts
// as an earlier output.
bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The inputs of the run: each path as given, and as the list names it.
struct Input {
  // The path as the user wrote it, used in report lines.
  std::string given;
  // The absolute form, which is what the list and driver see as an entry's caption.
  std::string absolute;
};

// The window's part, played on a terminal: outcomes go to the ledger, progress to a line
// that is rewritten, questions are answered yes (the user asked to stop with Ctrl-C).
class BatchView : public DriverView {
 public:
  BatchView(ConsoleOutput& console, const FileList& list, const ConversionSettings& settings,
            BatchLedger& ledger, SourceReplacement replacement)
      : console_(console),
        list_(list),
        settings_(settings),
        ledger_(ledger),
        replacement_(replacement) {}

  void Post(std::function<void()> call) override { calls_.Post(std::move(call)); }
  // Each enable restarts the cadence one tick from now, so Loop never fires a stale tick left from
  // an earlier enable.
  void SetTimerEnabled(bool enabled) override {
    timerEnabled_ = enabled;
    nextTick_ = PostedCalls::Clock::now() + kDriverTick;
  }
  void SetControlsEnabled(bool) override {}
  void SetProgressPosition(int) override {}
  // The last of a progress report's updates: shown with the entry's share done.
  void SetStatusText(const std::string& text) override {
    // Progress arriving when no entry is shown is dropped; for entry 2 of 10 the line reads
    // "[3/10] name progress  text".
    if (running_ < 0) return;
    const FileEntry& entry = list_.At(running_);
    console_.Progress("[" + std::to_string(running_ + 1) + "/" + std::to_string(list_.Count()) +
                      "] " + std::filesystem::path(entry.Caption).filename().string() + " " +
                      entry.Text(Column::Progress) + "  " + text);
  }
  // Only remembers the entry whose progress SetStatusText should show.
  void ShowEntry(int index) override { running_ = index; }
  void Inform(const std::string&) override {}
  void FilesRefused(const std::vector<std::string>& reasons) override {
    // Printed at once and kept, so RunBatch can later match each reason to its input and record it
    // as not listed.
    for (const std::string& reason : reasons) console_.Message(kPrefix + reason + "; not added");
    refused_.insert(refused_.end(), reasons.begin(), reasons.end());
  }
  // Every question gets yes, so the driver never waits on an answer.
  bool Confirm(const std::string&) override { return true; }
  void ChooseOutputFolder() override {}
  void EntryBegun(int index) override { ledger_.Begun(GivenPath(index)); }
  void EntryEnded(int index, EntryOutcome outcome, const std::string& message,
                  const std::string& outputPath) override {
    // Cleared first so a late status text cannot be shown against the finished entry.
    running_ = -1;
    const FileEntry& entry = list_.At(index);
    std::string output = outputPath;
    std::string reason = outcome == EntryOutcome::Failed ? message : std::string();
    bool mayMend = outcome == EntryOutcome::Failed && RetryMayMend(message);
    // Only a done entry replaces its source. If the replacement fails, the entry is reported
    // failed with the replacement's problem, and whether a retry may mend it follows from its
    // error. If it succeeds with a problem, that problem is only printed.
    if (outcome == EntryOutcome::Done && replacement_ != SourceReplacement::Off) {
      const ReplacementResult replaced =
          ReplaceSource(entry.Caption, outputPath,
                        PlainOutputPath(settings_, entry.Caption).value_or(""), replacement_);
      output = replaced.output;
      if (!replaced.replaced) {
        outcome = EntryOutcome::Failed;
        reason = replaced.problem;
        mayMend = RetryMayMendError(replaced.error);
      } else if (!replaced.problem.empty()) {
        console_.Message(kPrefix + entry.Caption + ": " + replaced.problem);
      }
    }
    std::optional<double> seconds;
    // The duration column's text is turned into milliseconds; for example 90500 ms becomes 90.5
    // seconds, and an unreadable column leaves no duration.
    if (const auto ms = DurationColumnMs(entry.Text(Column::Duration)))
      seconds = static_cast<double>(*ms) / 1000;
    ledger_.Ended(GivenPath(index), entry.Caption, ReportOutcomeOf(outcome), reason, output,
                  seconds, mayMend);
  }

  // The path as given of each absolute one, for the entries' report lines.
  void SetGivenPaths(std::map<std::string, std::string> givenOf) { givenOf_ = std::move(givenOf); }
  const std::vector<std::string>& RefusedReasons() const { return refused_; }

  // Runs posted calls and timer ticks while `running` holds.
  template <class Running, class Tick>
  void Loop(Running running, Tick tick) {
    while (running()) {
      const auto now = PostedCalls::Clock::now();
      // Posted calls run until the next tick is due, or for one tick's length when the timer is
      // off, so the loop wakes to check `running` either way.
      calls_.RunUntil(timerEnabled_ ? nextTick_ : now + kDriverTick);
      if (timerEnabled_ && PostedCalls::Clock::now() >= nextTick_) {
        // The deadline advances by a fixed step rather than from now, so ticks keep their cadence
        // even when calls overrun a little.
        nextTick_ += kDriverTick;
        tick();
      }
    }
  }

 private:
  static ReportOutcome ReportOutcomeOf(EntryOutcome outcome) {
    switch (outcome) {
      case EntryOutcome::Done:
        return ReportOutcome::Done;
      case EntryOutcome::Failed:
        break;
      case EntryOutcome::Stopped:
        return ReportOutcome::Stopped;
    }
    // Failed leaves the switch and lands here.
    return ReportOutcome::Failed;
  }
  std::string GivenPath(int index) const {
    const std::string& caption = list_.At(index).Caption;
    const auto found = givenOf_.find(caption);
    // Falls back to the caption when no given spelling was recorded.
    return found == givenOf_.end() ? caption : found->second;
  }

  ConsoleOutput& console_;
  const FileList& list_;
  const ConversionSettings& settings_;
  BatchLedger& ledger_;
  SourceReplacement replacement_;
  std::map<std::string, std::string> givenOf_;
  PostedCalls calls_;
  bool timerEnabled_ = false;
  PostedCalls::Clock::time_point nextTick_{};
  int running_ = -1;                  // the entry whose progress is shown
  std::vector<std::string> refused_;  // why files were left out of the list
};

// A failure before any file: a usage error, or one a later run may mend.
CliExit SetUpFailure(ConsoleOutput& console, const std::string& text, int error) {
  console.Message(kPrefix + text);
  // Usage errors and failures a retry may mend exit with different statuses.
  return RetryMayMendError(error) ? kExitRetry : kExitUsage;
}

// The inputs of this process: the files given and listed, its share of them.
std::optional<std::vector<std::string>> GivenPaths(const BatchOptions& options,
                                                   ConsoleOutput& console, CliExit& exit) {
  std::vector<std::string> given = options.files;
  if (options.filesFrom) {
    std::string text;
    // An unreadable --files-from list stops the run before anything else is checked.
    if (const int error = ReadWholeFile(*options.filesFrom, text); error != 0) {
      exit = SetUpFailure(console, "--files-from " + *options.filesFrom + ": " + ErrorText(error),
                          error);
      return std::nullopt;
    }
    for (std::string& path : ListPaths(text, options.nulSeparated))
      given.push_back(std::move(path));
  }
  // Checked over the whole list, so that every share refuses it alike.
  if (!options.keepTreeRoot.empty()) {
    std::vector<std::string> outside;
    for (const std::string& path : given) {
      if (!PathBelow(path, options.keepTreeRoot)) outside.push_back(path);
    }
    if (!outside.empty()) {
      std::string text = std::to_string(outside.size()) + " of the files are not below " +
                         options.keepTreeRoot + " (--keep-tree):";
      // For example, 5 paths outside the root give "5 of the files are not below ..." followed by
      // the first 3 of them.
      for (size_t i = 0; i < outside.size() && i < kNamedAtMost; ++i) text += "\n  " + outside[i];
      exit = SetUpFailure(console, text, 0);
      return std::nullopt;
    }
  }
  // Each process keeps only its share of the full list, once the whole list has passed the check
  // above.
  if (options.shard) given = ShareOf(std::move(given), *options.shard);
  return given;
}

}  // namespace

CliExit RunBatch(const std::vector<std::string>& args, ConsoleOutput& console) {
  BatchOptions options;
  ConversionSettings settings;
  const CatalogueEntry* format = nullptr;
  try {
    options = ParseBatchArguments(args);
    // Help, the format list and summary mode each answer without loading settings or touching any
    // input.
    if (options.help) {
      console.Summary(BatchUsage());
      return kExitDone;
    }
    if (options.listFormats) {
      // With the libraries at hand, the formats they cannot write say so.
      VUDozuvEVA component;
      // Without the libraries the list is printed bare; with them, each format they cannot write
      // is marked.
      if (!component.LoadLibraries(MediaLibraryFolder(), true)) {
        console.Summary(FormatListText());
      } else {
        const auto availability = CheckCatalogue();
        console.Summary(FormatListText(availability.data()));
      }
      return kExitDone;
    }
    if (options.summary) return RunSummary(options.files, console);
    format = &ApplyBatchSettings(options, settings);
  } catch (const CliUsageError& error) {
    // A bad command line gets its reason and the usage text.
    console.Message(kPrefix + std::string(error.what()) + "\n" + BatchUsage());
    return kExitUsage;
  }
  // From here on a signal stops the run in good order: a runner's SIGTERM may come while
  // the libraries load or a long list is probed, before anything converts.
  std::atomic<BatchView*> stopTarget{nullptr};
  std::function<void()> stopDriver;
  InterruptWatcher watcher([&] {
    console.Message(std::string(kPrefix) + "stopping; Ctrl-C again quits at once");
    // An input being opened may wait for data that never comes, holding the loop.
    LocalInput::InterruptAll();
    // The stop is posted into the view's queue, so the driver is stopped from inside Loop rather
    // than from the callback.
    if (BatchView* view = stopTarget.load()) view->Post(stopDriver);
  });
  // Ctrl-C means the user stopped the run; any other signal asks for a retry.
  const auto stoppedExit = [&] { return watcher.Signal() == SIGINT ? kExitStopped : kExitRetry; };

  std::error_code error;
  const bool replacing = options.replaceSource != SourceReplacement::Off;
  // Replacing a source writes next to it, so no output folder is needed or checked.
  settings.SaveNextToSource = replacing;
  if (!replacing) {
    settings.OutputFolder = AbsolutePaths({settings.OutputFolder}).front();
    if (!std::filesystem::is_directory(options.outputFolder, error)) {
      console.Message(kPrefix + ("the output folder " + options.outputFolder + " does not exist"));
      return kExitUsage;
    }
  }
  if (!options.keepTreeRoot.empty()) {
    if (!std::filesystem::is_directory(options.keepTreeRoot, error)) {
      console.Message(kPrefix + ("the folder " + options.keepTreeRoot + " does not exist"));
      return kExitUsage;
    }
    settings.KeepTreeRoot = AbsolutePaths({options.keepTreeRoot}).front();
  }
  CliExit setUpExit = kExitUsage;
  const std::optional<std::vector<std::string>> givenPaths =
      GivenPaths(options, console, setUpExit);
  if (!givenPaths) return setUpExit;
  // Reading and sharing a long list can take a while, so a stop is honoured before the libraries
  // load.
  if (watcher.Interrupted()) return stoppedExit();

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
  if (watcher.Interrupted()) return stoppedExit();
  ReportFile report;
  if (!options.report.empty()) {
    if (const int openError = report.Open(options.report); openError != 0)
      return SetUpFailure(console, "--report " + options.report + ": " + ErrorText(openError),
                          openError);
  }
  // Written as "index/count", for example "2/4", or empty without --shard.
  const std::string shard = options.shard ? std::to_string(options.shard->index) + "/" +
                                                std::to_string(options.shard->count)
                                          : std::string();
  BatchLedger ledger(console, options.report.empty() ? nullptr : &report,
                     std::string(format->shortName), shard);

  // What a run before this one finished stays as it is.
  std::vector<Input> inputs;
  const std::vector<std::string> absolute = AbsolutePaths(*givenPaths);
  for (size_t i = 0; i < givenPaths->size(); ++i) {
    const std::optional<std::string> existing =
        options.skipExisting ? PlainOutputPath(settings, absolute[i]) : std::nullopt;
    // With --skip-existing, an input whose plain output already exists as a regular file is
    // recorded as skipped. The exception is when that output is the input itself, which still
    // converts.
    if (existing && IsRegularFile(*existing) && !SameFile(*existing, absolute[i])) {
      ledger.Ended((*givenPaths)[i], absolute[i], ReportOutcome::Skipped, {}, *existing,
                   std::nullopt, false);
      continue;
    }
    inputs.push_back({(*givenPaths)[i], absolute[i]});
  }

  FileList list;
  BatchView view(console, list, settings, ledger, options.replaceSource);
  ConversionDriver driver(component, list, settings, view, programFolder);
  std::map<std::string, std::string> givenOf;
  std::vector<std::string> toAdd;
  for (const Input& input : inputs) {
    // Two arguments naming the same absolute file give one list entry, and the first spelling is
    // kept. The summary still counts both arguments, so the extra one shows as not converted.
    if (givenOf.emplace(input.absolute, input.given).second) toAdd.push_back(input.absolute);
  }
  view.SetGivenPaths(givenOf);
  // Set before any file is added, so a signal while the list is being probed already stops the
  // driver.
  stopDriver = [&driver] { driver.Stop(); };
  stopTarget = &view;
  ListCommands(driver, list, settings, view).AddFiles([&] { return toAdd; }, nullptr);
  for (const std::string& reason : view.RefusedReasons()) {
    for (const auto& [path, given] : givenOf) {
      // Refusal reasons begin with the absolute path and ": ", which ties each one back to its
      // input's given spelling.
      if (reason.starts_with(path + ": ")) ledger.NotListed(given, reason);
    }
  }

  // The loop runs until the driver reports it has stopped, whether by finishing the list or by a
  // posted stop.
  if (list.Count() > 0 && !watcher.Interrupted()) {
    driver.Start();
    view.Loop([&] { return driver.Running(); }, [&] { driver.Tick(); });
  }
  if (watcher.Interrupted()) {
    for (int i = 0; i < list.Count(); ++i) {
      // After a stop, entries without an outcome never started and get a not-reached report line.
      if (!list.At(i).Outcome) ledger.NotReached(givenOf[list.At(i).Caption]);
    }
  }
  // The count is every given path in this process's share, including skipped and refused ones.
  console.Summary(ledger.SummaryLine(static_cast<int>(givenPaths->size())));
  return ledger.Exit(watcher.Signal());
}
