#pragma once
// The media probe: opens a media file without decoding anything and reports its
// container and its video streams. Used from one thread at a time.
//
// Its messages ("file not loaded.", "no video stream.", ...) go to the libraries' log,
// at AV_LOG_INFO and AV_LOG_ERROR, with no context; whoever installs the log callback
// receives them.

#include <cstdint>
#include <string>

#include "media/LocalInput.h"
#include "media/ProbeRecords.h"

class TAVProbe {
 public:
  TAVProbe();
  ~TAVProbe();
  TAVProbe(const TAVProbe&) = delete;
  TAVProbe& operator=(const TAVProbe&) = delete;

  // Throws std::runtime_error naming the first of avcodec, avformat, avutil and swscale
  // that is not loaded.
  static void CheckLibraries();

  // Closes the open file, then opens the local file `fileName` and reads its stream
  // information, with the input format `formatName` forced unless it is empty.
  // False with OpenError() set when that fails; nothing is open then.
  // Throws like CheckLibraries.
  bool Open(const std::string& fileName, const std::string& formatName = {});
  void Close();

  // A record of the open file; with nothing open, the reset record, and a log message.
  void GetFormatInfo(TFormatInfo& info) const;
  // The first video stream's record.
  void GetVideoInfo(TVideoStreamInfo& info) const;
  // Stream `index` (negative: the first video stream). A missing, invalid or non-video
  // stream leaves the record reset and is logged.
  void GetVideoStreamInfo(int index, TVideoStreamInfo& info) const;

  const std::string& OpenError() const { return openError_; }
  // The format forced at the last successful Open; empty when none.
  const std::string& FormatName() const { return formatName_; }
  // All -1 with nothing open.
  int32_t StreamCount() const { return streamCount_; }
  int32_t ProgramCount() const { return programCount_; }
  int32_t AudioStreamCount() const { return audioStreamCount_; }
  int32_t VideoStreamCount() const { return videoStreamCount_; }
  int32_t SubtitleStreamCount() const { return subtitleStreamCount_; }
  int32_t FirstAudioStream() const { return firstAudioStream_; }
  int32_t FirstVideoStream() const { return firstVideoStream_; }
  int32_t FirstSubtitleStream() const { return firstSubtitleStream_; }

 private:
  struct StreamKind;
  static const StreamKind kStreamKinds[];
  void CountStreams();

  LocalInput input_;
  std::string openError_;
  std::string formatName_;
  int32_t streamCount_ = -1;
  int32_t programCount_ = -1;
  int32_t audioStreamCount_ = -1;
  int32_t videoStreamCount_ = -1;
  int32_t subtitleStreamCount_ = -1;
  int32_t firstAudioStream_ = -1;
  int32_t firstVideoStream_ = -1;
  int32_t firstSubtitleStream_ = -1;
};
