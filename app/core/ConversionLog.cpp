/*
 * Builds the run's log text and each entry's log from the driver's events and from the engine's
 * lines. The event methods write straight into text_ through Add. Engine lines instead queue in
 * waiting_ under mutex_ through Arrive, and TakeWaiting later swaps them out and files them.
 */
#include "app/core/ConversionLog.h"

#include "app/core/ConversionTexts.h"

namespace {

// The run's log keeps the whole of a long batch's outcomes, and its engine lines up to here.
constexpr size_t kMaxRunLogBytes = 4 * 1024 * 1024;
// Lines a view's thread that is held up leaves waiting; more are dropped.
constexpr size_t kMaxWaitingLines = 10'000;

}  // namespace

// Every line of the run's log goes through here with kMaxRunLogBytes as the bound handed to
// AppendLogLine.
void ConversionLog::Add(const std::string& line) { AppendLogLine(text_, line, kMaxRunLogBytes); }

void ConversionLog::EntryBegun(const std::string& source, const std::string& output) {
  Add(source + " -> " + output);
}

void ConversionLog::EntryEnded(FileList& list, int entry, EntryOutcome outcome,
                               const std::string& message) {
  std::string line = OutcomeText(outcome);
  // Only a failure carries the engine's message, and only when there is one; "Done" stays bare.
  if (outcome == EntryOutcome::Failed && !message.empty()) line += ": " + message;
  list.AppendLog(entry, line);
  // The run's log names the entry by its Caption, while the entry's own log has the outcome alone.
  Add(list.At(entry).Caption + ": " + line);
}

void ConversionLog::DateNotKept(FileList& list, int entry, const std::string& problem) {
  list.AppendLog(entry, "The source's date was not kept: " + problem);
}

void ConversionLog::Completed(const RunCounts& counts) {
  Add(std::string(kAllConversionsCompleted) + ": " + CountsText(counts));
}

bool ConversionLog::Arrive(uint64_t run, uint64_t serial, const std::string& text) {
  std::lock_guard lock(mutex_);
  if (waiting_.size() >= kMaxWaitingLines) return false;
  waiting_.push_back({run, serial, text});
  // True only when this line found the queue empty, so one TakeWaiting is scheduled per batch; a
  // line dropped at the bound returns false and schedules nothing.
  return waiting_.size() == 1;
}

bool ConversionLog::TakeWaiting(FileList& list, const EntryOfTask& entryOf) {
  std::vector<Waiting> lines;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock empties waiting_ and lets the callback and formatting run unlocked,
    // so Arrive is never held up by them; the next Arrive returns true again.
    lines.swap(waiting_);
  }
  // The lines already swapped out are discarded with `lines` here.
  if (!entryOf) return false;
  bool taken = false;
  for (Waiting& line : lines) {
    // "frame 10\r\n" becomes "frame 10"; a line of nothing but line ends becomes empty and is
    // skipped.
    while (!line.text.empty() && (line.text.back() == '\n' || line.text.back() == '\r'))
      line.text.pop_back();
    if (line.text.empty()) continue;
    const std::optional<int> entry = entryOf(line.run, line.serial);
    if (!entry) continue;
    // -1, or any index outside the list, leaves the line in the run's log alone.
    if (*entry >= 0 && *entry < list.Count()) list.AppendLog(*entry, line.text);
    Add("  " + line.text);
    taken = true;
  }
  return taken;
}
