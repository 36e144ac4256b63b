#pragma once
// One transcode run of an engine object: the working records, the set-up that maps
// input streams to output streams and has the stages open their codecs, the packet loop
// that hands each packet through the stages, and the progress report. The stages do the
// work; the run decides what goes where and when. Lives on the thread that runs the
// engine object, for the length of one Run().

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/Text.h"
#include "engine/run/RunContext.h"
#include "engine/stages/AudioProcessStage.h"
#include "engine/stages/DecodeStage.h"
#include "engine/stages/DemuxStage.h"
#include "engine/stages/EncodeStage.h"
#include "engine/stages/EncodeThread.h"
#include "engine/stages/MuxStage.h"
#include "engine/stages/PictureHookStage.h"
#include "engine/stages/StreamCopyStage.h"
#include "engine/stages/SubtitleEncodeStage.h"
#include "engine/stages/VideoProcessStage.h"
#include "engine/stages/VideoSyncStage.h"

struct TInputStream {
  int fileIndex = 0;
  int index = 0;
  AVStream* stream = nullptr;
  bool discard = true;  // until an output stream takes it as its source
  bool decodingNeeded = false;
  // Rate emulation: the wall clock and the stream's time when its first frame passed.
  bool rateEmulation = false;
  int64_t paceClockUs = AV_NOPTS_VALUE;
  int64_t paceStreamUs = 0;
  int64_t nextPtsUs = AV_NOPTS_VALUE;
  int64_t ptsUs = 0;
  int64_t shiftUs = 0;  // this stream's own correction, on top of its file's offset
  bool isStart = true;
  DecodeStage decode;
  float quality = 0;  // of the last decoded picture
  int channels = 0;   // of the last decoded audio
  int sampleRate = 0;
};

struct TOutputStream {
  int fileIndex = 0;
  int index = 0;
  int position = 0;  // in the run's list of output streams
  int sourceIndex = 0;
  AVStream* stream = nullptr;
  OutputStreamSetup* setup = nullptr;  // the engine's stream settings (encoder context)
  bool encodingNeeded = false;
  // Written by whichever thread encodes (audio counts packets), read by the run's.
  std::atomic<int> frameNumber{0};
  TInputStream* syncInput = nullptr;
  std::atomic<double> outputTimeS{0};  // end of the last packet written, seconds

  StreamCopyStage copy;
  VideoSyncStage videoSync;
  VideoProcessStage video;
  AudioProcessStage audio;
  SubtitleEncodeStage subtitles;
  EncodeStage encoder;

  AVCodecContext* Encoder() const { return setup->codec.get(); }
};

class TranscodeRun : private HookHost {
 public:
  explicit TranscodeRun(const RunContext& context);
  ~TranscodeRun();
  TranscodeRun(const TranscodeRun&) = delete;
  TranscodeRun& operator=(const TranscodeRun&) = delete;

  // Set-up, packet loop and close-down; throws FFMpegException on failure. Returns why
  // an input ended before its content did (its output then holds what was read), or
  // empty.
  std::string Execute();

 private:
  // Set-up steps.
  void BuildInputRecords();
  void BuildOutputRecords();
  void ChooseSources();
  // The input stream that feeds the next output stream of `type`, or -1; with
  // `usableOnly` only a stream a run can take (see StreamChecks.h).
  int FindSource(AVMediaType type, bool copy, bool usableOnly) const;
  void PrepareStream(TOutputStream& ost);
  void PrepareCopy(TOutputStream& ost, TInputStream& ist);
  void PrepareAudioEncoding(TOutputStream& ost, TInputStream& ist);
  void PrepareVideoEncoding(TOutputStream& ost, TInputStream& ist);
  // The length of `ist`'s file as its header gives it; 0 when unknown.
  double InputDurationS(const TInputStream& ist) const;
  void LogStreamMapping();
  void InitHooks();
  // Whether pictures flagged interlaced are deinterlaced: every video output is
  // progressive.
  bool DeinterlaceWanted() const;
  void OpenEncoders();
  void OpenDecoders(int threads);
  void MapMetaData();

  // The loop and what it calls.
  void ReadLoop();
  int ChooseInputFile(double& optsMin);
  // Jumps in time stamps beyond this are discontinuities, not gaps to fill.
  int64_t DiscontinuityThresholdUs() const;
  // Decodes (or passes on) one packet, or drains when `packet` is null; false on a
  // decoding failure.
  bool OutputPacket(TInputStream& ist, const AVPacket* packet);
  // What the decode stage hands over: the time of a frame, then its sound or picture.
  void StampDecoded(TInputStream& ist, const AVPacket* packet, const AVFrame* frame);
  void DecodedSound(TInputStream& ist, const AVPacket* packet, const AVFrame* frame,
                    uint8_t* samples, int bytes);
  void DecodedPicture(TInputStream& ist, const AVPacket* packet, AVFrame* frame);
  void DispatchDecoded(TInputStream& ist, const AVPacket* packet, AVFrame* picture,
                       const uint8_t* samples, int sampleBytes, const AVSubtitle* subtitle);
  // Whether an output of `ist` still takes pictures: none past its frame or time limit.
  bool PictureWanted(const TInputStream& ist) const;
  void CopyPacket(TOutputStream& ost, TInputStream& ist, const AVPacket& packet);
  // Rate emulation: holds the run until the wall clock has caught up with the stream.
  void PaceToStreamTime(TInputStream& ist);
  void FlushEncoders(TInputStream& ist);
  void CloseDown();

  // Output steps.
  void AudioOutput(TOutputStream& ost, TInputStream& ist, const uint8_t* samples, int size);
  int VideoOutput(TOutputStream& ost, TInputStream& ist, AVFrame* picture);
  void SubtitleOutput(TOutputStream& ost, TInputStream& ist, const AVSubtitle& subtitle,
                      int64_t pts);
  // Sends a frame (null: drain) to the stream's encoder and writes what comes out.
  // Returns the size of the last packet written, or 0 when the encoding thread takes it.
  int Encode(TOutputStream& ost, const AVFrame* frame);
  // The encoding itself, on the thread that encodes.
  int EncodeNow(TOutputStream& ost, const AVFrame* frame);
  // Whether this run encodes on a thread of its own (see EncodeThread).
  bool OverlapWanted() const;
  void WritePacket(TOutputStream& ost, AVPacket* packet);

  // What the picture hooks ask of the engine object.
  void HookPause() override { context_.pausePoint(); }
  void HookLog(int level, const std::string& text) override { Log(level, text); }
  bool BeforeHook(int64_t ptsUs, THookAction& action) override;
  void CustomHook(THookBitmap& bitmap, int frameNumber, int64_t ptsUs, bool& update,
                  bool& stopHook) override;

  // Progress.
  void ProgressReport(bool last);
  void VideoStatistics(TOutputStream& ost, int frameSize);
  int64_t OutputSize() const;
  // The stream's sync input's time, seconds of the output's timeline.
  double SyncInputTime(const TOutputStream& ost) const;
  // The longest gap an output stream fills (with copies of a picture or silence) or
  // leaves in its stamps; what lies beyond is taken out of its timeline.
  double LongestFillS() const;
  // Positions count from the start of the stream's output file (see MuxStage).
  void NoteOutputTime(const TOutputStream& ost, double seconds) {
    muxers_[ost.fileIndex].NoteTime(seconds);
  }
  double SincePositionStart(const TOutputStream& ost, double seconds) const {
    return muxers_[ost.fileIndex].SinceStart(seconds);
  }
  // Seconds of output handed to the stream's encoder, or written for a copy.
  double FedPositionS(const TOutputStream& ost) const;
  bool RecordingTimeReached(const TOutputStream& ost) const;

  // The log, where somebody reads it.
  bool LogOn() const { return context_.log != nullptr; }
  void Log(int level, const std::string& text) const {
    if (context_.log) context_.log(level, text);
  }
  // Detail lines are logged at verbosity 3 and up, and only then formatted.
  bool DetailsOn() const { return options_.verbosity >= 3 && LogOn(); }
  std::function<void(const std::string&)> DetailSink() {
    if (!DetailsOn()) return nullptr;
    return [this](const std::string& line) { Log(1, line); };
  }
  template <class... Args>
  void Detail(const char* format, Args... args) {
    if (!DetailsOn()) return;
    if constexpr (sizeof...(Args) == 0) {
      Log(1, format);
    } else {
      Log(1, Format(format, args...));
    }
  }
  int Duplicates() const;
  int Drops() const;

  const RunContext& context_;
  const EngineOptions& options_;
  std::vector<DemuxStage> demuxers_;  // one per input file
  std::vector<std::unique_ptr<TInputStream>> inputStreams_;
  std::vector<std::unique_ptr<TOutputStream>> outputStreams_;

  PictureHookStage hooks_;

  // Reports by quantiser of the first video stream: one count for each quantiser value.
  static constexpr size_t kQuantiserValues = 52;
  std::array<int64_t, kQuantiserValues> qpHistogram_{};
  std::vector<MuxStage> muxers_;        // one per output file
  std::atomic<int64_t> videoBytes_{0};  // written by the thread that encodes
  std::atomic<int64_t> audioBytes_{0};
  int64_t globalHeaderBytes_ = 0;
  int64_t startTimeUs_ = 0;
  int64_t lastReportUs_ = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> vstatsFile_{nullptr, nullptr};
  // Last, so that it ends before anything its work touches.
  std::unique_ptr<EncodeThread> encodeThread_;
};
