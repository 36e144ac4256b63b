#pragma once
// The conversion engine: one engine object performs one conversion, configured in the
// vocabulary of the FFmpeg command-line transcoder, on the caller's thread or on a
// worker thread of its own, and reports through five callbacks.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/codecs/CodecThreads.h"
#include "engine/codecs/OpenCodecs.h"
#include "engine/files/EngineFiles.h"
#include "engine/object/EngineThreads.h"
#include "engine/object/FFMpegException.h"
#include "engine/object/PauseGate.h"
#include "engine/options/EngineOptions.h"
#include "engine/picture/FrameHook.h"
#include "engine/picture/HookTypes.h"
#include "engine/run/RunContext.h"
#include "media/MediaPtr.h"

class TCustomFFmpeg {
 public:
  // Callbacks run on the thread that runs the engine object.
  using LogCallback =
      std::function<void(TCustomFFmpeg& engine, int level, const std::string& text)>;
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

  // Time ranges in which the frame hook runs (ordered by end time).
  void SetHookRanges(std::vector<THookRange> ranges) { hookRanges_ = std::move(ranges); }
  const std::vector<THookRange>& HookRanges() const { return hookRanges_; }

  EngineOptions& Options() { return options_; }
  const EngineOptions& Options() const { return options_; }
  int InputFileCount() const { return static_cast<int>(inputFiles_.size()); }
  int OutputFileCount() const { return static_cast<int>(outputFiles_.size()); }
  const InputFile& Input(int index) const { return inputFiles_.at(index); }
  const OutputFile& Output(int index) const { return outputFiles_.at(index); }
  // The name of output `index` (in the order they were opened) on disk: the name it was
  // given until its run is over, then the one it got (a numbered one where the "n"
  // option found the name taken), or empty when the run left no file (failed, stopped
  // before anything was written, or stopped where the name was taken). Any thread; ""
  // for an index never opened.
  std::string OutputFileName(int index) const;
  void SetTotalOutputDurationMs(int ms) { totalOutputDurationMs_ = ms; }
  // Threads each codec of a run may use, for a codec with threading of its own; read
  // when a run opens its codecs. The machine's cores until set; any thread.
  void SetCodecThreads(int threads) { codecThreads_ = std::max(1, threads); }
  int CodecThreads() const { return codecThreads_; }

  // ---- Options by name (the command-line vocabulary, names without their dash). ----
  // Runs the handler of `name`, or offers it to the libraries' option tables when no
  // handler knows it. Throws FFMpegException (or EConvertError) on a rejected value.
  // False when no table took the option (an unknown name, or a value the libraries'
  // table would not take): it is then ignored.
  bool HandleOption(const std::string& name, const std::string& value);
  // Sets an option of the libraries' own tables in the default contexts; false when no
  // table knows the name.
  bool GenericOption(const std::string& name, const std::string& value);
  bool GenericOption(const std::string& name, int64_t value);
  // Copies the options accepted so far, whose flags include `requiredFlags`, from a
  // default context to `target` (both objects with an AVClass).
  void ReplayOptions(void* target, void* defaultContext, int requiredFlags) const;
  const std::vector<std::string>& AcceptedOptionNames() const { return acceptedOptionNames_; }
  // The default context of a media type (0 video ... 4 attachment), of the container,
  // of the scaler.
  AVCodecContext* DefaultCodecContext(int type) const {
    return defaultCodecContexts_.at(type).get();
  }
  AVFormatContext* DefaultFormatContext() const { return defaultFormatContext_.get(); }
  SwsContext* DefaultScaler() const { return defaultScaler_.get(); }

  // Typed setters: the handlers behind the names, for callers with typed values.
  void SetInputFormat(const std::string& name);
  void SetOutputFormat(const std::string& name);
  void SetFormat(const std::string& name);  // "f": both directions
  void SetFrameRate(const std::string& rate);
  void SetFrameRate(AVRational rate);
  void SetFrameSize(const std::string& size);
  void SetAspectRatio(const std::string& aspect);
  void SetPixelFormat(const std::string& name);
  void SetCropTop(int pixels);
  void SetCropBottom(int pixels);
  void SetCropLeft(int pixels);
  void SetCropRight(int pixels);
  void SetPadTop(int pixels);
  void SetPadBottom(int pixels);
  void SetPadLeft(int pixels);
  void SetPadRight(int pixels);
  void SetPadColor(uint32_t rgb);  // red in the low byte
  void SetVideoCodec(const std::string& name);
  void SetAudioCodec(const std::string& name);
  void SetSubtitleCodec(const std::string& name);
  void SetVideoTag(const std::string& tag);
  void SetAudioTag(const std::string& tag);
  void SetAudioVolume(int volume);
  void SetAudioSampleRate(int hz);
  void SetAudioChannels(int channels);
  void SetVideoSync(int method);
  void SetAudioSync(int method);
  void SetMuxDelay(float seconds);
  void SetMuxPreload(float seconds);
  void SetRecordingTimeMs(int64_t ms);
  void SetStartTimeUs(int64_t us);
  void SetProgramId(int id);
  void SetRecordingTimestampS(int64_t seconds);
  void SetYear(int year);
  void SetTrack(int track);
  void SetTitle(const std::string& text);
  void SetAuthor(const std::string& text);
  void SetCopyright(const std::string& text);
  void SetComment(const std::string& text);
  void SetAlbum(const std::string& text);
  void SetGenre(const std::string& text);
  void SetAudioLanguage(const std::string& text);
  void SetSubtitleLanguage(const std::string& text);
  void SetCopyTimestamps(bool on);
  void SetAudioDisable(bool on);
  void SetVideoDisable(bool on);
  void SetSubtitleDisable(bool on);

  // ---- Disc and tape targets. ----
  // `norm` "pal", "ntsc", "film", or anything else to detect it; `fallbackNorm` when
  // detection finds nothing. Throws on an unknown target or an undetectable rate.
  void ApplyTarget(const std::string& name, const std::string& norm,
                   const std::string& fallbackNorm);

  // ---- Files. ----
  // Both return false with LastError() set instead of throwing. A script input (see
  // ScriptInput.h) opens the media file it names, with its video at the script's rate.
  bool OpenInput(const std::string& fileName);
  bool OpenOutput(const std::string& fileName);
  // Add one stream to an output file; throw FFMpegException on failure.
  void NewVideoStream(OutputFile& output);
  void NewAudioStream(OutputFile& output);
  void NewSubtitleStream(OutputFile& output);
  struct StreamKinds {
    bool video = false, audio = false, subtitle = false;
  };
  // What the opened inputs hold; throws on a stream of no known type.
  StreamKinds InputStreamKinds() const;

  LogCallback onLog;
  ProgressCallback onProgress;
  TerminateCallback onTerminate;
  BeforeHookCallback onBeforeHook;
  CustomHookCallback onCustomHook;
  int64_t progressIntervalUs = 500000;
  // Whether a run encodes on a thread of its own while the next frames are decoded;
  // by default where no video encoder threads across pictures.
  StageOverlap stageOverlap = StageOverlap::Automatic;

 protected:
  // The body of a run: everything between "running" and the clean-up. Exceptions
  // derived from std::exception become the exception flag and message.
  virtual void Transcode();
  // A safe point of the worker: holds it while the task is paused. Other threads pass.
  void PausePoint();
  // Raises the log callback (after the pause point).
  void Log(int level, const std::string& text);
  void SetLastError(const std::string& text);
  // Called when the conversion loop ends: finished unless a stop was asked.
  void LoopEnded() { finished_ = !stopRequested_; }
  // Called when a run read an input to an end that came before its content's: the run
  // fails with `reason`, and its outputs keep what was read.
  void InputEndedEarly(const std::string& reason);

  // Pausing and resuming act on a worker that runs; the task form lives in TFFmpeg.
  void PauseWorker();
  void ResumeOrStartWorker();
  // Has a TDoTerminateThread report the termination of an object that never ran.
  void ScheduleTerminate();

  EngineOptions options_;
  std::vector<InputFile> inputFiles_;
  std::vector<OutputFile> outputFiles_;
  // Default contexts collecting options set by name: codec contexts by media type
  // (video, audio, data, subtitle, attachment), one container, one scaler.
  std::array<CodecContextPtr, 5> defaultCodecContexts_;
  FormatContextPtr defaultFormatContext_;
  ScalerPtr defaultScaler_;
  std::vector<std::string> acceptedOptionNames_;
  std::vector<THookRange> hookRanges_;
  THookChain hookChain_;  // video hook modules added with "vhook"
  // Options that only a particular encoder (by media type) or muxer knows; handed over
  // when a stream or file of that kind is created.
  std::array<DictionaryPtr, 5> encoderPrivateOptions_;
  DictionaryPtr muxerPrivateOptions_;
  // Codecs opened by the current run; what a run left open is closed at its end.
  OpenCodecs openCodecs_;

 public:
  // ---- Option handlers behind the option table (names as on the command line). ----
  void HandleIgnored(const std::string& name);
  void HandleMap(const std::string& value);
  void HandleMetaDataMap(const std::string& value);
  void HandleTime(const std::string& name, const std::string& value);
  void HandleBitRate(const std::string& name, const std::string& value);
  void HandleTarget(const std::string& value);
  void HandleMatrix(const std::string& name, const std::string& value);
  void HandleVideoStats(const std::string& name, const std::string& value);
  void HandleVideoHook(const std::string& value);
  void HandleNewStream(const std::string& name);

 private:
  void RunOnWorker();
  void TerminateOnWorker();
  void ThreadEnded();
  // What the run this object starts gets of it.
  RunContext MakeRunContext();
  void SetCropSide(int& side, int pixels, const char* which, bool vertical);
  void SetPadSide(int& side, int pixels, const char* which, const char* option);
  bool OpenInputUnlocked(const std::string& fileName);
  bool OpenOutputFile(const std::string& fileName, const AVOutputFormat* format);
  // The opened input that is the same file as `fileName` (through any links), or null.
  const InputFile* InputOfSameFile(const std::string& fileName) const;
  // The opened output whose target is the same file as the input just read, or null.
  const OutputFile* OutputOfSameFile(const struct stat& read) const;
  // Removes or names the outputs' files as the run ended; the failure it met, or "".
  std::string FinishOutputs(bool failed);
  void ResetInputFileOptions();

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> exceptionRaised_{false};
  std::atomic<bool> terminateScheduled_{false};
  std::atomic<int> totalOutputDurationMs_{-1};
  std::atomic<int> codecThreads_{MachineCores()};
  std::atomic<ThreadId> workerId_{};
  PauseGate pauseGate_;

  // Protects exceptionMessage_, lastError_, inputEndedEarly_, outputNames_.
  mutable std::mutex textMutex_;
  std::string exceptionMessage_;
  std::string lastError_;
  std::string inputEndedEarly_;
  std::vector<std::string> outputNames_;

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

// The library log level (in the libraries' units) that the media libraries and the log
// router filter with; SetLogLevel sets it.
int CachedLogLevel();
// Sets the media libraries' level and the cached level for an engine verbosity.
void SetLibraryLogLevel(int verbosity);
