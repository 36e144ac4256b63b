#pragma once
// The conversion engine's public header: everything the engine component, the tools
// and the task code use of the engine, and the contract the engine's own folders
// implement. It names no other engine header: what the engine object holds lives in
// its own record (engine/object/FFmpegParts.h), and the records it hands out by
// reference (option values, files) are only declared here.
//
// An engine object performs one conversion, configured in the vocabulary of the FFmpeg
// command-line transcoder, on the caller's thread or on a worker thread of its own, and
// reports through five callbacks.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/avutil.h>
}

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct SwsContext;

// ---- Errors ----

// Every validation failure of the engine; the message reaches LastError, the
// termination event and the log unchanged.
class FFMpegException : public std::runtime_error {
 public:
  explicit FFMpegException(const std::string& message) : std::runtime_error(message) {}
};

// A text that should hold a number and does not.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// A broken precondition of a caller, such as a codec tag that is not four characters.
class EAssertionFailed : public std::runtime_error {
 public:
  explicit EAssertionFailed(const std::string& message) : std::runtime_error(message) {}
};

// ---- Numbers in option texts, as the engine reads them ----

// Leading blanks, an optional sign, decimal digits or hexadecimal digits after "$" or
// "0x", and nothing else; throws EConvertError otherwise.
int StrToIntStrict(const std::string& text);
int64_t StrToInt64Strict(const std::string& text);
// A decimal number with "." (or ",") as separator, blanks around allowed; throws
// EConvertError otherwise.
double StrToFloat(const std::string& text);

// ---- Frame hooks ----

// What the before-hook handler decides for one frame.
enum THookAction { haContinue, haIgnore, haStop };

// A time range, in microseconds, in which the frame hook runs.
struct THookRange {
  int64_t startUs = 0;
  int64_t endUs = 0;
  bool operator==(const THookRange&) const = default;
};

// A 24-bit picture handed to the custom-hook handler: rows of blue, green, red bytes,
// top row first.
struct THookBitmap {
  int width = 0;
  int height = 0;
  int strideBytes = 0;
  std::vector<uint8_t> pixels;
};

// ---- Threads ----

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using ThreadId = std::thread::id;  // a default-constructed id means "no thread"

// The worker thread of an engine object (engine/object/EngineThreads.h).
class TFFmpegThread;

// The machine's cores; at least one.
int MachineCores();
// The threads each of `concurrentTasks` tasks converting at once may give its codecs;
// at least one. Zero or fewer tasks count as one.
int CoreShare(int concurrentTasks);

// ---- Log levels ----

// The library log level (in the libraries' units) that the media libraries and the log
// router filter with; SetLogLevel sets it.
int CachedLogLevel();
// Sets the media libraries' level and the cached level for an engine verbosity.
void SetLibraryLogLevel(int verbosity);

// ---- Codecs by the names the profiles give them ----

struct CodecChoice {
  const AVCodec* codec = nullptr;  // none for an absent name and for the AMR-NB adapter
  AVCodecID id = AV_CODEC_ID_NONE;
  bool amrNbAdapter = false;  // the engine's own AMR-NB encoder
};

// Looks `name` up as an encoder or decoder of `type`. An empty name succeeds with no
// codec. On failure returns false with `error` set to "Unknown %s '%s'" or
// "Invalid %s type '%s'".
bool FindCodecByName(const std::string& name, AVMediaType type, bool encoder, CodecChoice& choice,
                     std::string& error);

// Whether the video encoder `name` keeps the cores busy by itself: it takes its
// pictures on the library's frame threads or on threads of its own (x264, libvpx-vp9).
// False for a name the libraries lack.
bool VideoEncoderFillsTheCores(const std::string& name);

// ---- The option vocabulary ----
// One row per option name with its facts and its handler. A name without a row belongs
// to the libraries' own option tables and takes a value. Front ends (the command line)
// and the legacy-name translation read the same rows.

class TCustomFFmpeg;
struct OptionRow;
struct LegacyName;  // engine/options/OptionTable.h

// Whether a name stands alone or takes the argument after it.
enum class OptionArity { Switch, Value };

// Which files a name acts on: the conversion as a whole, the next input, the next
// output, or whichever comes next.
enum class OptionScope { Conversion, Input, Output, InputOrOutput };

// The numbers a name takes; outside them a value is refused with a message.
struct OptionRange {
  bool given = false;
  double min = 0, max = 0;
};

// Runs the option `row` with `value` ("" for a switch). Throws FFMpegException (or
// EConvertError) on a refused value.
using OptionHandler = void (*)(TCustomFFmpeg& engine, const OptionRow& row,
                               const std::string& value);

struct OptionRow {
  const char* name;
  OptionArity arity;
  OptionScope scope;
  OptionRange range;
  const LegacyName* legacy;  // null: none
  OptionHandler handler;     // null: the libraries' option tables take it
};

// Every row, in dispatch order.
std::span<const OptionRow> OptionRows();
// The row of `name`, or null.
const OptionRow* FindOptionRow(std::string_view name);
// Whether `name` takes a value: every name but the switches, known to the engine or not.
bool OptionTakesValue(std::string_view name);

// ---- Temporary output files ----

namespace partial_files {
// Removes every temporary output file of the process, for a process that must end at
// once (a second Ctrl-C). Only async-signal-safe calls: for a signal handler.
void RemoveAllNow();
}  // namespace partial_files

// ---- The engine object ----

// Records the engine object hands out by reference; their definitions are the
// engine's own (engine/options/EngineOptions.h, engine/files/EngineFiles.h).
struct EngineOptions;
struct InputFile;
struct OutputFile;
struct RunContext;
struct OpeningContext;

// Whether encoding and muxing overlap the decoding on a second thread. Where a run can
// (every stream encoded; no statistics per picture, size limit or hook modules):
// automatically unless a video encoder takes its pictures on the library's frame
// threads (an encoder with threads of its own, x264, overlaps too: its threads would wait
// while the run's thread decodes), always, or never. The decoders of an overlapping run
// leave a core of the task's share to the encoding thread.
enum class StageOverlap { Automatic, Always, Never };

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
  bool WorkerHeldAtPause() const;

  // Time ranges in which the frame hook runs (ordered by end time).
  void SetHookRanges(std::vector<THookRange> ranges) { hookRanges_ = std::move(ranges); }
  const std::vector<THookRange>& HookRanges() const { return hookRanges_; }

  // The option values and the files, for the engine's own parts and its tests.
  EngineOptions& Options() { return options_; }
  const EngineOptions& Options() const { return options_; }
  int InputFileCount() const;
  int OutputFileCount() const;
  const InputFile& Input(int index) const;
  const OutputFile& Output(int index) const;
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
  const std::vector<std::string>& AcceptedOptionNames() const;
  // The default context of a media type (0 video ... 4 attachment), of the container,
  // of the scaler.
  AVCodecContext* DefaultCodecContext(int type) const;
  AVFormatContext* DefaultFormatContext() const;
  SwsContext* DefaultScaler() const;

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
  // engine/files/ScriptInput.h) opens the media file it names, with its video at the
  // script's rate.
  bool OpenInput(const std::string& fileName);
  bool OpenOutput(const std::string& fileName);

  LogCallback onLog;
  ProgressCallback onProgress;
  TerminateCallback onTerminate;
  BeforeHookCallback onBeforeHook;
  CustomHookCallback onCustomHook;
  int64_t progressIntervalUs = 500000;
  // Whether a run encodes on a thread of its own while the next frames are decoded;
  // by default where no video encoder threads across pictures.
  StageOverlap stageOverlap = StageOverlap::Automatic;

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

  // What the object holds (engine/object/FFmpegParts.h): its option values, the options
  // collected by name for the libraries' tables, its files, its hook modules, the codecs
  // a run opened and its pause gate. The references name the parts most members use.
  struct Parts;
  std::unique_ptr<Parts> parts_;
  EngineOptions& options_;
  std::vector<InputFile>& inputFiles_;
  std::vector<OutputFile>& outputFiles_;
  std::vector<THookRange> hookRanges_;

 private:
  void RunOnWorker();
  void TerminateOnWorker();
  void ThreadEnded();
  // What the run this object starts gets of it.
  RunContext MakeRunContext();
  // What the opening of a file gets of it.
  OpeningContext MakeOpeningContext();
  void SetCropSide(int& side, int pixels, const char* which, bool vertical);
  void SetPadSide(int& side, int pixels, const char* which, const char* option);
  // Removes or names the outputs' files as the run ended; the failure it met, or "".
  std::string FinishOutputs(bool failed);

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> exceptionRaised_{false};
  std::atomic<bool> terminateScheduled_{false};
  std::atomic<int> totalOutputDurationMs_{-1};
  std::atomic<int> codecThreads_{MachineCores()};
  std::atomic<ThreadId> workerId_{};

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
