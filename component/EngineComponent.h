#pragma once
// The engine component: the object the application talks to. It loads the media
// libraries, keeps a list of conversion tasks, runs them on worker threads (or one after
// another on its own thread) and reports what they do through five events.
//
// Threads: the operations are called from the thread that created the component (it
// needs a Qt event loop for a run without worker threads). Events are raised on the
// thread that runs the task; OnLog, OnProgress and OnTerminate under the component's
// lock, which is re-entrant, so a handler may call back into the component. A task
// that a handler deletes (ClearAllTasks, DeleteTask) is freed later, outside any event,
// since the handler may run on that task's own thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "component/ComponentTypes.h"
#include "component/TaskOptions.h"
#include "media/AVProbe.h"

class QObject;
struct LogRouterDispatch;
class TFFmpegList;
struct TTaskEntry;

class TCustomVUDozuvEVA {
 public:
  TCustomVUDozuvEVA();
  virtual ~TCustomVUDozuvEVA();
  TCustomVUDozuvEVA(const TCustomVUDozuvEVA&) = delete;
  TCustomVUDozuvEVA& operator=(const TCustomVUDozuvEVA&) = delete;

  // Loads the media libraries from `folder` (then the system's path) and routes their log
  // output here. False with LastError() set on failure.
  bool LoadLibraries(const std::string& folder, bool versioned);
  // Frees every task; clears LastError.
  void ClearAllTasks();
  // Frees one task; the tasks after it move up. Throws std::out_of_range.
  void DeleteTask(int index);
  // A new task reading `fileName`: its index, or -1 with LastError() set. Only regular
  // files (links followed) are read: a FIFO, a device or a socket is refused.
  int AddInputFile(const std::string& fileName, const TInputOptions* options = nullptr);
  // Opens the task's output; false with LastError() set. The task stays in the list
  // either way. Throws std::out_of_range for an index outside the list.
  bool AssignOutputFile(int index, const std::string& fileName,
                        const TOutputOptions* options = nullptr);
  // Runs the tasks, at most `threadCount` at a time on worker threads; 0 or less: one
  // after another on this thread, each started by a timer. Every task reports its end
  // once, then OnTerminate comes with index -1, once the run's last task has ended. An
  // empty list reports nothing. Tasks that ran or were stopped before do not run again:
  // a run of only such tasks reports its end (index -1) after this call returns. Called
  // again before that end, it adds the tasks added since to the run under way, at most
  // `threadCount` running at a time, those already running counted.
  void StartConversion(int threadCount);
  // Ends the run early: running tasks stop, waiting ones report their end unstarted.
  void StopConversion();
  // Holds and lets go the worker threads; a task on this thread cannot be paused.
  void PauseConversion();
  void ResumeConversion();
  std::string LastError() const;

  int TaskCount() const;
  // The record copies a task was given (FileName filled), and its hook ranges.
  TInputOptions TaskInputOptions(int index) const;
  TOutputOptions TaskOutputOptions(int index) const;
  std::vector<THookRange> TaskHookRanges(int index) const;
  // The name of the task's output file on disk: the assigned one until its run is over,
  // then the one the run gave it (another one where the "n" option found the name
  // taken), or empty when the run left no file. Any thread, also inside the task's
  // OnTerminate. Throws std::out_of_range.
  std::string TaskOutputFileName(int index) const;
  // A number that names the task while indexes change: each new task gets the next one.
  // Any thread, also inside the task's events. Throws std::out_of_range.
  uint64_t TaskSerial(int index) const;

 protected:
  // The published properties and events; VUDozuvEVA makes them public.
  const std::string& About() const { return about_; }
  void SetAbout(const std::string& text) { about_ = text; }
  TLogLevel LogLevel() const { return logLevel_; }
  void SetLogLevel(TLogLevel level);
  int ProgressInterval() const { return progressIntervalMs_; }
  // Values below the minimum become the minimum.
  void SetProgressInterval(int milliseconds);
  TThreadPriority ThreadPriority() const { return threadPriority_; }
  void SetThreadPriority(TThreadPriority priority) { threadPriority_ = priority; }
  // Owned; the application probes the files it lists through it. Not used here.
  TAVProbe& Probe() { return probe_; }

  TBeforeHookEvent OnBeforeHook() const;
  TCustomHookEvent OnCustomHook() const;
  TLogEvent OnLog() const;
  TProgressEvent OnProgress() const;
  TTerminateEvent OnTerminate() const;
  void SetOnBeforeHook(TBeforeHookEvent handler);
  void SetOnCustomHook(TCustomHookEvent handler);
  void SetOnLog(TLogEvent handler);
  void SetOnProgress(TProgressEvent handler);
  void SetOnTerminate(TTerminateEvent handler);

  // The engine object of a new task; a subclass may give its own kind.
  virtual std::unique_ptr<TFFmpeg> CreateTask();

  // Dispatchers, called by the engine objects and the log router on the thread that runs
  // the task. Not virtual: they run at any time, also while a subclass is still being
  // made or already being taken apart, when a virtual call would race with the change
  // of the object's type.
  void DoBeforeHook(TFFmpeg& task, int64_t pts, THookAction& action);
  void DoCustomHook(TFFmpeg& task, THookBitmap& bitmap, int frameNumber, int64_t pts, bool& update,
                    bool& stopHook);
  // `task` null: a line from a thread that runs no task. `level` in engine units.
  void DoLog(TFFmpeg* task, int level, const std::string& text);
  void DoProgress(TFFmpeg& task, int frameNumber, int framesPerSecond, int currentDurationMs,
                  float quality, float bitRateKbps, int64_t currentSizeBytes,
                  int totalOutputDurationMs);
  // `task` null: the end of the run.
  void DoTerminate(TFFmpeg* task);

 private:
  friend struct LogRouterDispatch;
  // A whole library log line from thread `caller`, for the task running there.
  void RouteLibraryLine(ThreadId caller, int level, const std::string& line);

  void BindTask(TFFmpeg& task);
  void SetLastError(const std::string& text);
  // The *_locked functions expect lock_ held.
  // Starts (or schedules) the next waiting task; false when the next one had ended in
  // an earlier run (it is counted as ended) or there is none.
  bool StartNextTask_locked();
  // Starts waiting tasks while the run has room for them.
  void FillRun_locked();
  // The run's tasks started or scheduled whose end has not come; with `stopped`, also
  // those stopped unstarted that are still to report it.
  int Unended_locked(bool stopped) const;
  // A copy of `handler` and the task's index, read under the lock.
  template <class Handler>
  std::pair<Handler, int> HookHandler(const Handler& handler, const TFFmpeg& task) const;
  // Marks the entry's task started with the component's settings and `codecThreads`.
  TFFmpeg& MarkStarted_locked(TTaskEntry& entry, int codecThreads);
  void StartTask_locked(int index);
  void AllDone_locked();
  // Runs a task whose start timer went off, on this thread.
  void OnStartTimer(int index);
  // Frees removed tasks, or keeps them for later when this thread is inside an event or
  // a task run, where the removed task may be the one calling.
  void Dispose(std::vector<std::unique_ptr<TTaskEntry>> entries);
  void DisposeRetired();

  mutable std::recursive_mutex lock_;  // protects everything below up to probe_
  std::string lastError_;
  int threadCount_ = 0;
  int coreShare_ = 1;  // codec threads of each task the run starts on a worker
  int tasksPending_ = 0;
  int nextTask_ = -1;
  uint64_t lastSerial_ = 0;
  bool runUnderWay_ = false;  // from StartConversion to the run's end
  std::unique_ptr<TFFmpegList> tasks_;
  std::vector<std::unique_ptr<TTaskEntry>> retired_;
  TBeforeHookEvent onBeforeHook_;
  TCustomHookEvent onCustomHook_;
  TLogEvent onLog_;
  TProgressEvent onProgress_;
  TTerminateEvent onTerminate_;

  // Read by the threads that start tasks.
  std::atomic<TLogLevel> logLevel_{llInfo};
  std::atomic<int> progressIntervalMs_{500};
  std::atomic<TThreadPriority> threadPriority_{tpNormal};

  std::string about_;
  TAVProbe probe_;
  // Parent of the start timers: freeing it cancels the ones still waiting.
  std::unique_ptr<QObject> timerOwner_;
};

class VUDozuvEVA : public TCustomVUDozuvEVA {
 public:
  static const char* Version() { return "2.0b"; }

  using TCustomVUDozuvEVA::About;
  using TCustomVUDozuvEVA::LogLevel;
  using TCustomVUDozuvEVA::OnBeforeHook;
  using TCustomVUDozuvEVA::OnCustomHook;
  using TCustomVUDozuvEVA::OnLog;
  using TCustomVUDozuvEVA::OnProgress;
  using TCustomVUDozuvEVA::OnTerminate;
  using TCustomVUDozuvEVA::Probe;
  using TCustomVUDozuvEVA::ProgressInterval;
  using TCustomVUDozuvEVA::SetAbout;
  using TCustomVUDozuvEVA::SetLogLevel;
  using TCustomVUDozuvEVA::SetOnBeforeHook;
  using TCustomVUDozuvEVA::SetOnCustomHook;
  using TCustomVUDozuvEVA::SetOnLog;
  using TCustomVUDozuvEVA::SetOnProgress;
  using TCustomVUDozuvEVA::SetOnTerminate;
  using TCustomVUDozuvEVA::SetProgressInterval;
  using TCustomVUDozuvEVA::SetThreadPriority;
  using TCustomVUDozuvEVA::ThreadPriority;
};
