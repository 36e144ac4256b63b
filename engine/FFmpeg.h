#pragma once
// The conversion engine: one engine object performs one conversion, configured in the
// vocabulary of the FFmpeg command-line transcoder, on the caller's thread or on a
// worker thread of its own, and reports through five callbacks.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "EngineOptions.h"
#include "EngineThreads.h"
#include "FFMpegException.h"
#include "HookTypes.h"
#include "MediaPtr.h"
#include "PauseGate.h"

class TCustomFFmpeg {
 public:
  // Callbacks run on the thread that runs the engine object.
  using LogCallback = std::function<void(TCustomFFmpeg& engine, int level, const std::string& text)>;
  using ProgressCallback = std::function<void(
      TCustomFFmpeg& engine, int frameNumber, int framesPerSecond, int currentDurationMs,
      float quality, float bitRateKbps, int64_t currentSizeBytes, int totalOutputDurationMs)>;
  using TerminateCallback = std::function<void(TCustomFFmpeg& engine)>;
  using BeforeHookCallback =
      std::function<void(TCustomFFmpeg& engine, int64_t pts, THookAction& action)>;
  using CustomHookCallback =
      std::function<void(TCustomFFmpeg& engine, THookBitmap& bitmap, int frameNumber, int64_t pts,
                         bool& update, bool& stopHook)>;

  TCustomFFmpeg();
  // Destroy(), then frees everything.
  virtual ~TCustomFFmpeg();
  TCustomFFmpeg(const TCustomFFmpeg&) = delete;
  TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;

  // Frees files, writes the defaults, clears the run state and allocates the default
  // contexts that collect options set by name. Does nothing while the media libraries
  // are not loaded.
  void ResetEngine();
  // The option defaults; empties file counts, maps, the accepted option names and the
  // hook state; clears the exception flag.
  void ResetDefaults();
  // Closes and frees inputs, outputs (deleting an output left with zero bytes), the
  // default contexts and what the options own.
  void FreeFiles();

  // Refused (none returned, nothing run) while running or once terminated. Without an
  // input or output file the object terminates at once with the exception flag set.
  // Synchronous: runs to the end on the caller's thread and returns none. Asynchronous:
  // returns the worker thread, not yet started; start it with ResumeWorker().
  TFFmpegThread* Start(bool asynchronous, TThreadPriority priority = tpNormal);
  // Starts a worker thread that Start() created and nobody started yet.
  void ResumeWorker();
  // Runs the conversion on the calling thread, then terminates.
  void Run();
  // Asks a run to end; a paused or not yet started worker is let go so that it can.
  void StopRequest();
  // Ends the object's life as a task and raises the terminate callback.
  void Terminate();
  void SetLogLevel(int level);
  // Stop request, then waits for the object's threads: about a second for a cooperative
  // end, longer (with a log line) if a library call holds the worker, since freeing
  // under a running worker would crash it. Subclasses that override Transcode() call it
  // from their own destructor. Safe to call more than once.
  void Destroy();

  bool Running() const { return running_; }
  bool StopRequested() const { return stopRequested_; }
  bool Finished() const { return finished_; }
  bool Terminated() const { return terminated_; }
  bool ExceptionRaised() const { return exceptionRaised_; }
  std::string ExceptionMessage() const;
  std::string LastError() const;
  int TotalOutputDurationMs() const { return totalOutputDurationMs_; }
  // The id of the thread that runs or ran the object; none before it starts.
  ThreadId WorkerThreadId() const { return workerId_; }
  bool HasWorkerThread() const;
  // True while the worker waits at a pause point.
  bool WorkerHeldAtPause() const { return pauseGate_.Holding(); }

  EngineOptions& Options() { return options_; }
  const EngineOptions& Options() const { return options_; }
  int InputFileCount() const { return static_cast<int>(inputFiles_.size()); }
  int OutputFileCount() const { return static_cast<int>(outputFiles_.size()); }

  LogCallback onLog;
  ProgressCallback onProgress;
  TerminateCallback onTerminate;
  BeforeHookCallback onBeforeHook;
  CustomHookCallback onCustomHook;
  int64_t progressIntervalUs = 500000;

 protected:
  // The body of a run: everything between "running" and the clean-up. Exceptions
  // derived from std::exception become the exception flag and message.
  virtual void Transcode();
  // A safe point of the worker: holds it while the task is paused. Other threads pass.
  void PausePoint();
  // Raises the log callback (after the pause point).
  void Log(int level, const std::string& text);
  void SetLastError(const std::string& text);
  // Called by the conversion loop when it ends: finished unless a stop was asked.
  void LoopEnded() { finished_ = !stopRequested_; }

  // Pausing and resuming act on a worker that runs; the task form lives in TFFmpeg.
  void PauseWorker();
  void ResumeOrStartWorker();
  // Has a TDoTerminateThread report the termination of an object that never ran.
  void ScheduleTerminate();

  EngineOptions options_;
  std::vector<InputFile> inputFiles_;
  std::vector<OutputFilePtr> outputFiles_;
  // Default contexts collecting options set by name: codec contexts by media type
  // (video, audio, data, subtitle, attachment), one container, one scaler.
  std::array<CodecContextPtr, 5> defaultCodecContexts_;
  FormatContextPtr defaultFormatContext_;
  ScalerPtr defaultScaler_;
  std::vector<std::string> acceptedOptionNames_;
  // Codecs opened by the current run, newest first; closed at the end of every run.
  std::list<AVCodecContext*> openEncoders_;
  std::list<AVCodecContext*> openDecoders_;

 private:
  friend class TFFmpegThread;
  friend class TDoTerminateThread;
  void RunOnWorker();
  void TerminateOnWorker();
  void CloseOpenCodecs();
  void ThreadEnded();

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> exceptionRaised_{false};
  std::atomic<bool> terminateScheduled_{false};
  std::atomic<int> totalOutputDurationMs_{-1};
  std::atomic<ThreadId> workerId_{};
  PauseGate pauseGate_;

  mutable std::mutex textMutex_;  // protects exceptionMessage_, lastError_
  std::string exceptionMessage_;
  std::string lastError_;

  // A thread object is alive while thread_ is set; thread_ is cleared by Terminate.
  mutable std::mutex threadMutex_;  // protects thread_
  TFFmpegThread* thread_ = nullptr;

  std::mutex activeMutex_;  // protects activeThreads_
  std::condition_variable threadsEnded_;
  int activeThreads_ = 0;  // engine threads created and not yet past their last use of this
};

// One queued task of the engine component.
class TFFmpeg : public TCustomFFmpeg {
 public:
  TFFmpeg() = default;
  ~TFFmpeg() override { Destroy(); }

  int TaskIndex() const { return taskIndex_; }
  void SetTaskIndex(int index) { taskIndex_ = index; }

  // Stop task: stops a running task, or has a task that never ran report its end once.
  void StopTask();
  // Pause and resume act on the worker thread only; a task that runs on the caller's
  // thread cannot be paused.
  void PauseTask() { PauseWorker(); }
  void ResumeTask() { ResumeOrStartWorker(); }

 private:
  int taskIndex_ = -1;
};

// The level that the media libraries and the log router filter with (see SetLogLevel).
int CachedLogLevel();
