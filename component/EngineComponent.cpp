#include "component/EngineComponent.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "component/ApplyTaskOptions.h"
#include "component/FFmpegList.h"
#include "component/LogRouter.h"
#include "engine/Engine.h"
#include "media/LocalInput.h"
#include "media/MediaLibraries.h"
#include "media/UtilLibrary.h"

namespace {

constexpr int kMinProgressIntervalMs = 100;
constexpr auto kStartTimerDelay = std::chrono::milliseconds(100);

// How deep this thread is inside events or task runs of any component: tasks removed
// meanwhile may still be on this thread's call stack.
thread_local int tBusyDepth = 0;

struct BusyScope {
  BusyScope() { ++tBusyDepth; }
  ~BusyScope() { --tBusyDepth; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// Sets the libraries' level and the level the log router filters with.
void ApplyLibraryLogLevel(TLogLevel level) { SetLibraryLogLevel(EngineVerbosity(level)); }

TLogLevel LogLevelOfEngineLevel(int level) {
  if (level < 0) return llQuiet;
  if (level > 3) return llAll;
  return static_cast<TLogLevel>(level + 1);
}

}  // namespace

TCustomVUDozuvEVA::TCustomVUDozuvEVA()
    : tasks_(std::make_unique<TFFmpegList>()), timerOwner_(std::make_unique<QObject>()) {
  LogRouter::Register(this);
}

TCustomVUDozuvEVA::~TCustomVUDozuvEVA() {
  LogRouter::Unregister(this);
  std::vector<std::unique_ptr<TTaskEntry>> entries;
  {
    // Waits for a dispatcher in progress. The owner is going away: its handlers get
    // no more events while the tasks end.
    std::lock_guard lock(lock_);
    tasksPending_ = 0;
    onBeforeHook_ = nullptr;
    onCustomHook_ = nullptr;
    onLog_ = nullptr;
    onProgress_ = nullptr;
    onTerminate_ = nullptr;
    entries = tasks_->TakeAll();
    for (auto& entry : retired_) entries.push_back(std::move(entry));
    retired_.clear();
  }
  timerOwner_.reset();
  entries.clear();  // each task stops and waits for its threads
}

// ---- Operations ----

bool TCustomVUDozuvEVA::LoadLibraries(const std::string& folder, bool versioned) {
  if (!LoadMediaLibraries(folder, versioned)) {
    SetLastError(MediaLibrariesError());
    return false;
  }
  lavu.av_log_set_callback(LogRouter::Callback);
  ApplyLibraryLogLevel(logLevel_);
  return true;
}

void TCustomVUDozuvEVA::ClearAllTasks() {
  std::vector<std::unique_ptr<TTaskEntry>> entries;
  {
    std::lock_guard lock(lock_);
    entries = tasks_->TakeAll();
    lastError_.clear();
    threadCount_ = 0;
    tasksPending_ = 0;
    nextTask_ = 0;
  }
  Dispose(std::move(entries));
}

void TCustomVUDozuvEVA::DeleteTask(int index) {
  std::vector<std::unique_ptr<TTaskEntry>> entries;
  {
    std::lock_guard lock(lock_);
    entries.push_back(tasks_->Remove(index));
    if (index < nextTask_) --nextTask_;  // the tasks after it moved up one place
  }
  Dispose(std::move(entries));
}

int TCustomVUDozuvEVA::AddInputFile(const std::string& fileName, const TInputOptions* options) {
  DisposeRetired();
  auto entry = std::make_unique<TTaskEntry>();
  try {
    if (!MediaLibrariesLoaded()) throw std::runtime_error("The media libraries are not loaded");
    // Reading a pipe or a device could wait for ever on the caller's thread.
    if (const std::string kind = NotARegularFile(fileName); !kind.empty()) {
      SetLastError(fileName + ": not a regular file but " + kind);
      return -1;
    }
    entry->task = CreateTask();
    TFFmpeg& task = *entry->task;
    task.ResetEngine();
    task.SetLogLevel(EngineVerbosity(logLevel_));
    if (options != nullptr) {
      entry->inputOptions = *options;
      if (entry->inputOptions.FileName.empty()) entry->inputOptions.FileName = fileName;
      ApplyInputOptions(task, entry->inputOptions);
    }
    if (!task.OpenInput(fileName)) {
      SetLastError(task.LastError());
      return -1;
    }
  } catch (const std::exception& error) {
    SetLastError(error.what());
    return -1;
  }
  BindTask(*entry->task);
  std::lock_guard lock(lock_);
  entry->serial = ++lastSerial_;
  return tasks_->Add(std::move(entry));
}

bool TCustomVUDozuvEVA::AssignOutputFile(int index, const std::string& fileName,
                                         const TOutputOptions* options) {
  TTaskEntry* entry;
  {
    std::lock_guard lock(lock_);
    entry = &tasks_->At(index);
  }
  TFFmpeg& task = *entry->task;
  try {
    if (options == nullptr) {
      entry->outputOptions.Reset();
    } else {
      entry->outputOptions = *options;
      TOutputOptions& record = entry->outputOptions;
      if (record.FileName.empty()) record.FileName = fileName;
      ApplyOutputOptions(task, record);
      if (record.CustomHook) {
        task.onCustomHook = [this](TCustomFFmpeg& engine, THookBitmap& bitmap, int frameNumber,
                                   int64_t pts, bool& update, bool& stopHook) {
          DoCustomHook(static_cast<TFFmpeg&>(engine), bitmap, frameNumber, pts, update, stopHook);
        };
      } else if (record.BeforeHook) {
        task.onBeforeHook = [this](TCustomFFmpeg& engine, int64_t pts, THookAction& action) {
          DoBeforeHook(static_cast<TFFmpeg&>(engine), pts, action);
        };
      } else {
        entry->hookRanges = ParseHookRanges(record.HookRanges);
        entry->task->SetHookRanges(entry->hookRanges);
      }
    }
    if (!task.OpenOutput(fileName)) {
      SetLastError(task.LastError());
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    SetLastError(error.what());
    return false;
  }
}

void TCustomVUDozuvEVA::StartConversion(int threadCount) {
  DisposeRetired();
  const auto goesOn = [this] {
    return runUnderWay_ && (tasksPending_ > 0 || Unended_locked(true) > 0);
  };
  bool join;
  {
    std::lock_guard lock(lock_);
    join = goesOn();
  }
  // Lines half made by an earlier run's threads; those of a run going on stay.
  if (!join) LogRouter::ClearPendingLines();
  std::lock_guard lock(lock_);
  if (!goesOn()) {
    if (tasks_->Count() == 0) return;
    nextTask_ = 0;
  }
  threadCount_ = threadCount;
  tasksPending_ = tasks_->Count() - nextTask_;
  int waiting = 0;
  for (int i = nextTask_; i < tasks_->Count(); ++i) {
    if (tasks_->At(i).state == TTaskState::Waiting) ++waiting;
  }
  // Shared by as many as will run at once; a task that already runs keeps what it has.
  coreShare_ = CoreShare(std::min(std::max(threadCount, 1), Unended_locked(false) + waiting));
  runUnderWay_ = true;
  FillRun_locked();
  // Every task ended in an earlier run: this one ends at once, but never inside this call.
  if (tasksPending_ == 0 && Unended_locked(true) == 0) {
    QTimer::singleShot(std::chrono::milliseconds(0), timerOwner_.get(),
                       [this] { DoTerminate(nullptr); });
  }
}

void TCustomVUDozuvEVA::StopConversion() {
  std::lock_guard lock(lock_);
  tasksPending_ = 0;
  for (auto& entry : *tasks_) {
    switch (entry->state) {
      case TTaskState::Waiting:
      case TTaskState::Scheduled:
        entry->state = TTaskState::Stopped;
        entry->task->StopTask();  // reports its end from a thread of its own
        break;
      case TTaskState::Started:
        // Not StopTask: between a task's "not running" and "terminated" it would take a
        // task that is ending for one that never ran and report its end twice.
        entry->task->StopRequest();
        break;
      case TTaskState::Stopped:
        break;
    }
  }
}

void TCustomVUDozuvEVA::PauseConversion() {
  std::lock_guard lock(lock_);
  for (auto& entry : *tasks_) entry->task->PauseTask();
}

void TCustomVUDozuvEVA::ResumeConversion() {
  std::lock_guard lock(lock_);
  for (auto& entry : *tasks_) {
    if (entry->state != TTaskState::Started || !entry->onWorker) continue;
    TFFmpeg& task = *entry->task;
    task.ResumeTask();
  }
}

std::string TCustomVUDozuvEVA::LastError() const {
  std::lock_guard lock(lock_);
  return lastError_;
}

int TCustomVUDozuvEVA::TaskCount() const {
  std::lock_guard lock(lock_);
  return tasks_->Count();
}

TInputOptions TCustomVUDozuvEVA::TaskInputOptions(int index) const {
  std::lock_guard lock(lock_);
  return tasks_->At(index).inputOptions;
}

TOutputOptions TCustomVUDozuvEVA::TaskOutputOptions(int index) const {
  std::lock_guard lock(lock_);
  return tasks_->At(index).outputOptions;
}

std::string TCustomVUDozuvEVA::TaskOutputFileName(int index) const {
  std::lock_guard lock(lock_);
  return tasks_->At(index).task->OutputFileName(0);
}

uint64_t TCustomVUDozuvEVA::TaskSerial(int index) const {
  std::lock_guard lock(lock_);
  return tasks_->At(index).serial;
}

std::vector<THookRange> TCustomVUDozuvEVA::TaskHookRanges(int index) const {
  std::lock_guard lock(lock_);
  return tasks_->At(index).hookRanges;
}

// ---- Properties and events ----

void TCustomVUDozuvEVA::SetLogLevel(TLogLevel level) {
  logLevel_ = level;
  if (MediaLibrariesLoaded()) ApplyLibraryLogLevel(level);
}

void TCustomVUDozuvEVA::SetProgressInterval(int milliseconds) {
  progressIntervalMs_ = std::max(milliseconds, kMinProgressIntervalMs);
}

#define FLAROVEX_EVENT_ACCESSORS(Type, Name, field) \
  Type TCustomVUDozuvEVA::Name() const {            \
    std::lock_guard lock(lock_);                    \
    return field;                                   \
  }                                                 \
  void TCustomVUDozuvEVA::Set##Name(Type handler) { \
    std::lock_guard lock(lock_);                    \
    field = std::move(handler);                     \
  }
FLAROVEX_EVENT_ACCESSORS(TBeforeHookEvent, OnBeforeHook, onBeforeHook_)
FLAROVEX_EVENT_ACCESSORS(TCustomHookEvent, OnCustomHook, onCustomHook_)
FLAROVEX_EVENT_ACCESSORS(TLogEvent, OnLog, onLog_)
FLAROVEX_EVENT_ACCESSORS(TProgressEvent, OnProgress, onProgress_)
FLAROVEX_EVENT_ACCESSORS(TTerminateEvent, OnTerminate, onTerminate_)
#undef FLAROVEX_EVENT_ACCESSORS

std::unique_ptr<TFFmpeg> TCustomVUDozuvEVA::CreateTask() { return std::make_unique<TFFmpeg>(); }

// ---- Dispatchers ----

template <class Handler>
std::pair<Handler, int> TCustomVUDozuvEVA::HookHandler(const Handler& handler,
                                                       const TFFmpeg& task) const {
  // Only to read a consistent index and handler: the hook events run unlocked.
  std::lock_guard lock(lock_);
  return {handler, task.TaskIndex()};
}

void TCustomVUDozuvEVA::DoBeforeHook(TFFmpeg& task, int64_t pts, THookAction& action) {
  BusyScope busy;
  const auto [handler, index] = HookHandler(onBeforeHook_, task);
  if (handler) handler(index, pts, action);
}

void TCustomVUDozuvEVA::DoCustomHook(TFFmpeg& task, THookBitmap& bitmap, int frameNumber,
                                     int64_t pts, bool& update, bool& stopHook) {
  BusyScope busy;
  const auto [handler, index] = HookHandler(onCustomHook_, task);
  if (handler) handler(index, bitmap, frameNumber, pts, update, stopHook);
}

void TCustomVUDozuvEVA::DoLog(TFFmpeg* task, int level, const std::string& text) {
  BusyScope busy;
  std::lock_guard lock(lock_);
  if (onLog_) onLog_(task != nullptr ? task->TaskIndex() : -1, LogLevelOfEngineLevel(level), text);
}

void TCustomVUDozuvEVA::DoProgress(TFFmpeg& task, int frameNumber, int framesPerSecond,
                                   int currentDurationMs, float quality, float bitRateKbps,
                                   int64_t currentSizeBytes, int totalOutputDurationMs) {
  BusyScope busy;
  std::lock_guard lock(lock_);
  // A task taken out of the list has no index left to report under.
  if (onProgress_ && task.TaskIndex() >= 0) {
    onProgress_(task.TaskIndex(), frameNumber, framesPerSecond, currentDurationMs, quality,
                bitRateKbps, currentSizeBytes, totalOutputDurationMs);
  }
}

void TCustomVUDozuvEVA::DoTerminate(TFFmpeg* task) {
  BusyScope busy;
  std::lock_guard lock(lock_);
  // A task taken out of the list while it ran reports nothing: its index may name
  // another task by now. It still frees its place for the next one.
  if (task != nullptr && task->TaskIndex() >= 0) {
    tasks_->At(task->TaskIndex()).ended = true;
    if (onTerminate_) {
      onTerminate_(task->TaskIndex(), task->Finished(), task->ExceptionRaised(),
                   task->ExceptionMessage());
    }
  }
  if (!runUnderWay_) return;
  FillRun_locked();
  if (tasksPending_ == 0 && Unended_locked(true) == 0) AllDone_locked();
}

void TCustomVUDozuvEVA::AllDone_locked() {
  runUnderWay_ = false;
  if (onTerminate_) onTerminate_(-1, true, false, std::string());
  LogRouter::ClearPendingLines();
}

void TCustomVUDozuvEVA::RouteLibraryLine(ThreadId caller, int level, const std::string& line) {
  std::lock_guard lock(lock_);
  TFFmpeg* source = nullptr;
  for (auto& entry : *tasks_) {
    // A thread id is reused once its thread has ended: match only a task still running.
    const TFFmpeg& task = *entry->task;
    if (entry->state == TTaskState::Started && task.WorkerThreadId() == caller &&
        !task.Terminated()) {
      source = entry->task.get();
      break;
    }
  }
  DoLog(source, level, line);
}

// ---- Starting tasks ----

void TCustomVUDozuvEVA::FillRun_locked() {
  while (tasksPending_ > 0 && Unended_locked(false) < std::max(threadCount_, 1))
    StartNextTask_locked();
}

int TCustomVUDozuvEVA::Unended_locked(bool stopped) const {
  int count = 0;
  for (const auto& entry : *tasks_) {
    const bool inRun = entry->state == TTaskState::Started ||
                       entry->state == TTaskState::Scheduled ||
                       (stopped && entry->state == TTaskState::Stopped);
    if (inRun && !entry->ended) ++count;
  }
  return count;
}

bool TCustomVUDozuvEVA::StartNextTask_locked() {
  if (tasksPending_ <= 0) return false;
  --tasksPending_;
  const int index = nextTask_++;
  if (index >= tasks_->Count()) return false;
  // A task stopped or run before cannot run again: it counts as ended.
  if (tasks_->At(index).state != TTaskState::Waiting) return false;
  if (threadCount_ > 0) {
    StartTask_locked(index);
    return true;
  }
  tasks_->At(index).state = TTaskState::Scheduled;
  QTimer::singleShot(kStartTimerDelay, timerOwner_.get(), [this, index] { OnStartTimer(index); });
  return true;
}

TFFmpeg& TCustomVUDozuvEVA::MarkStarted_locked(TTaskEntry& entry, int codecThreads) {
  entry.state = TTaskState::Started;
  TFFmpeg& task = *entry.task;
  task.progressIntervalUs = static_cast<int64_t>(progressIntervalMs_) * 1000;
  task.SetLogLevel(EngineVerbosity(logLevel_));
  task.SetCodecThreads(codecThreads);
  return task;
}

void TCustomVUDozuvEVA::StartTask_locked(int index) {
  TTaskEntry& entry = tasks_->At(index);
  TFFmpeg& task = MarkStarted_locked(entry, coreShare_);
  entry.onWorker = true;
  if (task.Start(true, threadPriority_) != nullptr) task.ResumeWorker();
}

void TCustomVUDozuvEVA::OnStartTimer(int index) {
  TFFmpeg* task;
  {
    std::lock_guard lock(lock_);
    if (index >= tasks_->Count() || tasks_->At(index).state != TTaskState::Scheduled) return;
    // Alone: one task after another.
    task = &MarkStarted_locked(tasks_->At(index), MachineCores());
  }
  // The whole conversion runs here, outside the lock, so that other threads can report.
  BusyScope busy;
  task->Start(false, threadPriority_);
}

// ---- Freeing tasks ----

void TCustomVUDozuvEVA::Dispose(std::vector<std::unique_ptr<TTaskEntry>> entries) {
  if (tBusyDepth > 0) {
    std::lock_guard lock(lock_);
    for (auto& entry : entries) retired_.push_back(std::move(entry));
    return;
  }
  entries.clear();  // outside the lock: a task's end waits for its worker, which may report
  DisposeRetired();
}

void TCustomVUDozuvEVA::DisposeRetired() {
  if (tBusyDepth > 0) return;
  std::vector<std::unique_ptr<TTaskEntry>> entries;
  {
    std::lock_guard lock(lock_);
    entries = std::move(retired_);
    retired_.clear();
  }
}

// ---- Binding ----

void TCustomVUDozuvEVA::BindTask(TFFmpeg& task) {
  task.onLog = [this](TCustomFFmpeg& engine, int level, const std::string& text) {
    DoLog(static_cast<TFFmpeg*>(&engine), level, text);
  };
  task.onProgress = [this](TCustomFFmpeg& engine, int frameNumber, int framesPerSecond,
                           int currentDurationMs, float quality, float bitRateKbps,
                           int64_t currentSizeBytes, int totalOutputDurationMs) {
    DoProgress(static_cast<TFFmpeg&>(engine), frameNumber, framesPerSecond, currentDurationMs,
               quality, bitRateKbps, currentSizeBytes, totalOutputDurationMs);
  };
  task.onTerminate = [this](TCustomFFmpeg& engine) { DoTerminate(static_cast<TFFmpeg*>(&engine)); };
}

void TCustomVUDozuvEVA::SetLastError(const std::string& text) {
  std::lock_guard lock(lock_);
  lastError_ = text;
}
