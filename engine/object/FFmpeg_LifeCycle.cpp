// TCustomFFmpeg's life cycle: creation, resets, start, run, stop, termination.

#include <chrono>

#include "base/Text.h"
#include "engine/base/LogLevels.h"
#include "engine/object/EngineThreads.h"
#include "engine/object/FFmpegParts.h"
#include "engine/run/RunContext.h"
#include "engine/run/TranscodeRun.h"
#include "media/MediaLibraries.h"

namespace {

// The library log level as last set through SetLibraryLogLevel, readable through CachedLogLevel
// even while the media libraries are not loaded. It starts at AV_LOG_INFO.
std::atomic<int> cachedLogLevel{AV_LOG_INFO};

// How long Destroy waits quietly for the worker threads before it logs that it is waiting and then
// waits without limit.
constexpr auto kCooperativeEndWait = std::chrono::seconds(1);

}  // namespace

int CachedLogLevel() { return cachedLogLevel; }

// options_ and the file lists are initialised from members of parts_, so parts_ must be
// constructed before them.
TCustomFFmpeg::TCustomFFmpeg()
    : parts_(std::make_unique<Parts>()),
      options_(parts_->options),
      inputFiles_(parts_->inputs),
      outputFiles_(parts_->outputs) {
  ResetDefaults();
}

// Destroy stops any run and waits until no counted worker thread is left, and only then does
// FreeFiles release the files.
TCustomFFmpeg::~TCustomFFmpeg() {
  Destroy();
  FreeFiles();
}

// Does nothing while the media libraries are not loaded. Otherwise it frees the files, restores
// the default options and clears every run flag. totalOutputDurationMs_ is -1 until
// SetRecordingTimeMs gives it a positive duration. The library option tables are allocated again
// last, from the scaler flags as reset.
void TCustomFFmpeg::ResetEngine() {
  if (!MediaLibrariesLoaded()) return;
  FreeFiles();
  ResetDefaults();
  running_ = stopRequested_ = finished_ = terminated_ = false;
  terminateScheduled_ = false;
  totalOutputDurationMs_ = -1;

  parts_->library.Allocate(options_.scalerFlags);
}

// Clears the option values, file lists, output names, accepted option names and hook chain, but
// does not free the library option tables; FreeFiles and ResetEngine do that.
void TCustomFFmpeg::ResetDefaults() {
  options_.Reset();
  inputFiles_.clear();
  outputFiles_.clear();
  {
    std::lock_guard lock(textMutex_);
    outputNames_.clear();
  }
  parts_->library.ForgetAcceptedNames();
  parts_->hookChain.Clear();
  exceptionRaised_ = false;
}

// Guarded like ResetEngine. It frees the library tables and drops the files, then clears the
// matrices and the per-stream-kind codec names and languages.
void TCustomFFmpeg::FreeFiles() {
  if (!MediaLibrariesLoaded()) return;
  parts_->library.Free();
  outputFiles_.clear();
  inputFiles_.clear();

  options_.intraMatrix.reset();
  options_.interMatrix.reset();
  options_.vstatsFileName.clear();
  for (StreamKindOptions* kind : options_.StreamKinds()) {
    kind->codecName.clear();
    kind->language.clear();
  }
  options_.videoStandard.clear();
  options_.rcOverride.clear();
  parts_->hookChain.Clear();
}

// Returns nullptr when already running or terminated, when refused, and after a synchronous run;
// only an asynchronous start returns the thread. The output list is checked before the input list,
// so with neither given the message names the output. A refused start frees the files and
// terminates, so onTerminate still fires.
TFFmpegThread* TCustomFFmpeg::Start(bool asynchronous, TThreadPriority priority) {
  if (running_ || terminated_) return nullptr;
  const char* refusal = nullptr;
  if (outputFiles_.empty()) {
    refusal = "Must supply at least one output file";
  } else if (inputFiles_.empty()) {
    refusal = "Must supply at least one input file";
  }
  if (refusal != nullptr) {
    FreeFiles();
    Log(-1, refusal);
    {
      std::lock_guard lock(textMutex_);
      exceptionMessage_ = refusal;
    }
    exceptionRaised_ = true;
    Terminate();
    return nullptr;
  }

  running_ = true;
  stopRequested_ = finished_ = terminated_ = false;
  // The calling thread becomes the worker, so PausePoint can hold it at the gate, and Run only
  // returns once the run has ended.
  if (!asynchronous) {
    workerId_ = std::this_thread::get_id();
    Run();
    return nullptr;
  }
  // The thread is counted in activeThreads_ before it is published in thread_. ThreadEnded at the
  // end of RunOnWorker takes the count back, and that count is what Destroy waits on.
  auto* thread = new TFFmpegThread([this] { RunOnWorker(); }, priority);
  {
    std::lock_guard lock(activeMutex_);
    ++activeThreads_;
  }
  std::lock_guard lock(threadMutex_);
  thread_ = thread;
  return thread;
}

void TCustomFFmpeg::ResumeWorker() {
  std::lock_guard lock(threadMutex_);
  if (thread_ != nullptr) thread_->Resume();
}

void TCustomFFmpeg::Run() {
  finished_ = false;
  {
    std::lock_guard lock(textMutex_);
    inputEndedEarly_.clear();
  }
  // A run whose encoding was given up after a stop ends as stopped, its output
  // unfinished and so removed.
  bool abandoned = false;
  // EncodingAbandoned is logged at level 0 and leaves exceptionRaised_ unset. Other std exceptions
  // become the exception message. Anything else closes the codecs, fails the outputs, frees the
  // files and terminates before rethrowing.
  try {
    Transcode();
  } catch (const EncodingAbandoned& error) {
    Log(0, error.what());
    abandoned = true;
  } catch (const std::exception& error) {
    Log(-1, error.what());
    {
      std::lock_guard lock(textMutex_);
      exceptionMessage_ = error.what();
    }
    exceptionRaised_ = true;
  } catch (...) {
    parts_->openCodecs.CloseAll();
    FinishOutputs(true);
    FreeFiles();
    Terminate();
    throw;
  }
  // Codecs left open by the run are closed before the outputs are finished.
  parts_->openCodecs.CloseAll();
  // Any exception or abandonment finishes every output as failed.
  std::string problem = FinishOutputs(exceptionRaised_ || abandoned);
  // The early end of an input is reported only for a run that finished cleanly. For example,
  // inputEndedEarly_ "X" becomes the problem "X; the output holds what was read", and
  // exceptionRaised_ is set.
  if (problem.empty() && !exceptionRaised_ && finished_) {
    std::lock_guard lock(textMutex_);
    if (!inputEndedEarly_.empty()) problem = inputEndedEarly_ + "; the output holds what was read";
  }
  if (!problem.empty()) {
    Log(-1, problem);
    {
      std::lock_guard lock(textMutex_);
      exceptionMessage_ = problem;
    }
    exceptionRaised_ = true;
  }
  FreeFiles();
  Terminate();
}

// Each file's ending is chosen separately. A failed run or an output with no packets ends Failed;
// otherwise it ends Finished when the run finished, else Stopped. For example, a stopped run with
// 10 packets written ends Stopped, and a finished run with 0 packets ends Failed. Only the first
// write error is returned, and every output name is replaced by what its target's Finish returns,
// which may be empty.
std::string TCustomFFmpeg::FinishOutputs(bool failed) {
  using Ending = OutputTarget::Ending;
  std::string problem;
  for (size_t k = 0; k < outputFiles_.size(); ++k) {
    OutputFile& output = outputFiles_[k];
    if (!output.target) continue;  // a format that names its own files
    // A file that got nothing but its header is no output at all.
    const Ending ending = failed || output.packetsWritten == 0 ? Ending::Failed
                          : finished_                          ? Ending::Finished
                                                               : Ending::Stopped;
    output.context->pb = nullptr;
    const std::string name = output.target->Finish(ending, output.writtenSeconds);
    // A write error counts only for a non-failed ending whose target returned no name and holds a
    // nonzero error number.
    if (name.empty() && ending != Ending::Failed && output.target->ErrorNumber() != 0 &&
        problem.empty()) {
      problem = Format("Could not write '%s': %s", output.name.c_str(),
                       SystemErrorText(output.target->ErrorNumber()).c_str());
    }
    std::lock_guard lock(textMutex_);
    if (k < outputNames_.size()) outputNames_[k] = name;
  }
  return problem;
}

RunContext TCustomFFmpeg::MakeRunContext() {
  // The scaler flags as set by name, else the object's own.
  int64_t scalerFlags = options_.scalerFlags;
  if (DefaultScaler() != nullptr)
    lavu.av_opt_get_int(DefaultScaler(), "sws_flags", 0, &scalerFlags);
  RunContext context{
      .inputs = inputFiles_,
      .outputs = outputFiles_,
      .options = options_,
      .codecs = parts_->openCodecs,
      .stopRequested = stopRequested_,
      .pausePoint = [this] { PausePoint(); },
      .log = nullptr,
      .progress = nullptr,
      .beforeHook = nullptr,
      .customHook = nullptr,
      .hookChain = parts_->hookChain,
      .hookRanges = hookRanges_,
      .decoderOptions =
          [this](AVCodecContext* decoder) {
            // Only video and audio decoders get the default context's options replayed, filtered
            // to decoding options of the matching medium.
            const int type = decoder->codec_type;
            if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) return;
            ReplayOptions(decoder, DefaultCodecContext(type),
                          AV_OPT_FLAG_DECODING_PARAM |
                              (type == AVMEDIA_TYPE_VIDEO ? AV_OPT_FLAG_VIDEO_PARAM
                                                          : AV_OPT_FLAG_AUDIO_PARAM));
          },
      .scalerFlags = static_cast<int>(scalerFlags),
      .codecThreads = CodecThreads(),
      .overlap = stageOverlap,
      .progressIntervalUs = progressIntervalUs,
      .totalOutputDurationMs = totalOutputDurationMs_,
  };
  // Each handler stays null when its event is unset. Every wrapper passes PausePoint first, so a
  // paused worker stops before the user's handler runs.
  if (onLog) context.log = [this](int level, const std::string& text) { Log(level, text); };
  if (onProgress) {
    context.progress = [this](const RunProgress& p) {
      PausePoint();
      onProgress(*this, p.frameNumber, p.framesPerSecond, p.currentDurationMs, p.quality,
                 p.bitRateKbps, p.currentSizeBytes, p.totalOutputDurationMs);
    };
  }
  if (onBeforeHook) {
    context.beforeHook = [this](int64_t ptsUs, THookAction& action) {
      PausePoint();
      onBeforeHook(*this, ptsUs, action);
    };
  }
  if (onCustomHook) {
    context.customHook = [this](THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                                bool& stopHook) {
      PausePoint();
      onCustomHook(*this, bitmap, frameNumber, ptsUs, update, stopHook);
    };
  }
  return context;
}

// LoopEnded is reached only when Execute returns normally; a non-empty early-end text is then
// stored for Run to report.
void TCustomFFmpeg::Transcode() {
  const RunContext context = MakeRunContext();
  const std::string early = TranscodeRun(context).Execute();
  LoopEnded();
  if (!early.empty()) InputEndedEarly(early);
}

// Opening the gate lets a worker held at a pause see the stop flag, and the thread is resumed in
// case it has not started yet.
void TCustomFFmpeg::StopRequest() {
  stopRequested_ = true;
  parts_->pauseGate.Open();
  std::lock_guard lock(threadMutex_);
  if (thread_ != nullptr) thread_->Resume();
}

void TCustomFFmpeg::Terminate() {
  // Terminated before not running: a stop in between must never take the object for
  // one that never ran and report its end a second time.
  terminated_ = true;
  running_ = false;
  {
    std::lock_guard lock(threadMutex_);
    thread_ = nullptr;
  }
  // PausePoint holds only the worker thread, so a pause taken during termination keeps onTerminate
  // from firing until the gate opens.
  PausePoint();
  if (onTerminate) onTerminate(*this);
}

// The cached level is updated even when the libraries are not loaded, and only then is the
// library's own level set.
void SetLibraryLogLevel(int verbosity) {
  if (MediaLibrariesLoaded()) lavu.av_log_set_level(LibraryLogLevel(verbosity));
  cachedLogLevel = LibraryLogLevel(verbosity);
}

void TCustomFFmpeg::SetLogLevel(int level) {
  options_.verbosity = level;
  SetLibraryLogLevel(level);
}

// The lock is released around Log because Log may call onLog and pass the pause gate.
void TCustomFFmpeg::Destroy() {
  StopRequest();
  std::unique_lock lock(activeMutex_);
  auto ended = [this] { return activeThreads_ == 0; };
  if (threadsEnded_.wait_for(lock, kCooperativeEndWait, ended)) return;
  lock.unlock();
  Log(0, "Waiting for the conversion thread to end");
  lock.lock();
  threadsEnded_.wait(lock, ended);
}

void TCustomFFmpeg::InputEndedEarly(const std::string& reason) {
  std::lock_guard lock(textMutex_);
  inputEndedEarly_ = reason;
}

std::string TCustomFFmpeg::ExceptionMessage() const {
  std::lock_guard lock(textMutex_);
  return exceptionMessage_;
}

std::string TCustomFFmpeg::LastError() const {
  std::lock_guard lock(textMutex_);
  return lastError_;
}

void TCustomFFmpeg::SetLastError(const std::string& text) {
  std::lock_guard lock(textMutex_);
  lastError_ = text;
}

bool TCustomFFmpeg::WorkerHeldAtPause() const { return parts_->pauseGate.Holding(); }

bool TCustomFFmpeg::HasWorkerThread() const {
  std::lock_guard lock(threadMutex_);
  return thread_ != nullptr;
}

// Calls from any thread other than the recorded worker pass straight through, so callbacks on the
// caller's thread never block here.
void TCustomFFmpeg::PausePoint() {
  if (std::this_thread::get_id() == workerId_.load()) parts_->pauseGate.Pass();
}

void TCustomFFmpeg::Log(int level, const std::string& text) {
  PausePoint();
  if (onLog) onLog(*this, level, text);
}

// Only a started thread is paused. The closed gate takes hold at the worker's next PausePoint.
void TCustomFFmpeg::PauseWorker() {
  std::lock_guard lock(threadMutex_);
  if (thread_ != nullptr && thread_->Started()) parts_->pauseGate.Close();
}

// A created thread that has not started yet is started instead of being unpaused.
void TCustomFFmpeg::ResumeOrStartWorker() {
  std::lock_guard lock(threadMutex_);
  if (thread_ != nullptr && !thread_->Started()) {
    thread_->Resume();
    return;
  }
  // Also when the worker is past its run: paused in its termination, it no longer
  // counts as the object's thread but still waits at the gate.
  parts_->pauseGate.Open();
}

// The exchange lets only one termination thread be scheduled until ResetEngine clears
// terminateScheduled_. That thread is counted active so that Destroy waits for it.
void TCustomFFmpeg::ScheduleTerminate() {
  if (terminated_ || terminateScheduled_.exchange(true)) return;
  {
    std::lock_guard lock(activeMutex_);
    ++activeThreads_;
  }
  (new TDoTerminateThread([this] { TerminateOnWorker(); }))->Resume();
}

// workerId_ is set first so that PausePoint holds this thread for the whole run.
void TCustomFFmpeg::RunOnWorker() {
  workerId_ = std::this_thread::get_id();
  Run();
  ThreadEnded();
}

// Terminate then runs on its own thread, so onTerminate and any pause during it stay off the
// caller's thread.
void TCustomFFmpeg::TerminateOnWorker() {
  workerId_ = std::this_thread::get_id();
  Terminate();
  ThreadEnded();
}

void TCustomFFmpeg::ThreadEnded() {
  // Notify under the lock: once it is released, Destroy() may free this object.
  std::lock_guard lock(activeMutex_);
  --activeThreads_;
  threadsEnded_.notify_all();
}

// While a run is going, only a stop is requested and the run terminates itself. Otherwise
// termination is scheduled on a separate thread.
void TFFmpeg::StopTask() {
  if (Running()) {
    StopRequest();
  } else {
    ScheduleTerminate();
  }
}
