/*
 * Implements TAVProbe over the loaded libavformat, libavcodec and libavutil tables. Open checks
 * the four libraries, closes any earlier input, optionally looks up a forced format, refuses
 * anything but a regular file, opens through LocalInput and reads stream info, then counts
 * streams. Each failure sets openError_ and leaves nothing open. CountStreams is where the count
 * fields change; Open and Close both call it, so every count is -1 with nothing open. The Get
 * methods reset their record first, then fill it from the open context or log and return.
 */
#include "media/AVProbe.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>

#include "media/DisplayMatrix.h"
#include "media/FormatTags.h"
#include "media/OpenErrorText.h"
#include "media/ScaleLibrary.h"

namespace {

// The time base that av_rescale_q converts stream times into.
constexpr AVRational kMicroseconds{1, 1'000'000};

constexpr char kUnknownFormat[] = "Unknown input format: %s";
// Each template holds one %s that Substitute fills in.
constexpr char kNoCodecParameters[] = "%s: could not find codec parameters";

// The libraries the probe needs, in the order they are checked.
struct RequiredLibrary {
  LibraryModule& (*module)();
  const char* missing;
};
// The order decides which missing library's message is thrown when several are missing.
const RequiredLibrary kRequiredLibraries[] = {
    {CodecLibrary, "LibAVCodec not loaded."},
    {FormatLibrary, "LibAVFormat not loaded."},
    {UtilLibrary, "LibAVUtil not loaded."},
    {ScaleLibrary, "LibSwScale not loaded."},
};

std::string Substitute(std::string_view format, const std::string& value) {
  std::string text(format);
  // The format must contain %s; only the first is replaced.
  text.replace(text.find("%s"), 2, value);
  return text;
}

int32_t SaturatedInt32(int64_t value) {
  // For example, a bit rate of 3,000,000,000 becomes 2,147,483,647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// -1 stands for a time the container does not know.
int64_t Microseconds(int64_t time, AVRational timeBase) {
  // For example, 90000 in a 1/90000 time base gives 1,000,000.
  return time == AV_NOPTS_VALUE ? -1 : lavu.av_rescale_q(time, timeBase, kMicroseconds);
}

// Undefined for a zero height or an unknown sample aspect denominator; 0 then.
float DisplayAspect(int width, int height, AVRational sampleAspect) {
  if (height == 0 || sampleAspect.den == 0) return 0.0f;
  // The width times the sample aspect, over the height, computed in double. For 720x576 with 16:15
  // that is 768/576, about 1.333.
  return static_cast<float>(width * (static_cast<double>(sampleAspect.num) / sampleAspect.den) /
                            height);
}

void CopyText(const char* text, std::span<char> block) {
  // A null text leaves the block as the record's Reset left it. av_strlcpy truncates to the
  // block's size and terminates the string.
  if (text != nullptr) lavu.av_strlcpy(block.data(), text, block.size());
}

}  // namespace

// Member pointers let one loop count, and find the first stream of, each of the three kinds.
struct TAVProbe::StreamKind {
  AVMediaType type;
  int32_t TAVProbe::*count;
  int32_t TAVProbe::*first;
};

const TAVProbe::StreamKind TAVProbe::kStreamKinds[] = {
    {AVMEDIA_TYPE_VIDEO, &TAVProbe::videoStreamCount_, &TAVProbe::firstVideoStream_},
    {AVMEDIA_TYPE_AUDIO, &TAVProbe::audioStreamCount_, &TAVProbe::firstAudioStream_},
    {AVMEDIA_TYPE_SUBTITLE, &TAVProbe::subtitleStreamCount_, &TAVProbe::firstSubtitleStream_},
};

TAVProbe::TAVProbe() = default;

TAVProbe::~TAVProbe() { Close(); }

void TAVProbe::CheckLibraries() {
  for (const RequiredLibrary& library : kRequiredLibraries) {
    if (!library.module().Resolved()) throw std::runtime_error(library.missing);
  }
}

bool TAVProbe::Open(const std::string& fileName, const std::string& formatName) {
  CheckLibraries();
  // Closing first means a failure below leaves nothing open and none of the earlier file's counts.
  Close();
  const AVInputFormat* format = nullptr;
  if (!formatName.empty()) {
    format = lavf.av_find_input_format(formatName.c_str());
    if (format == nullptr) {
      openError_ = Substitute(kUnknownFormat, formatName);
      return false;
    }
  }
  // Reading a pipe or a device would wait for its writer: only files are media here.
  if (const std::string kind = NotARegularFile(fileName); !kind.empty()) {
    openError_ = fileName + ": not a regular file but " + kind;
    return false;
  }
  if (int result = input_.Open(fileName, format); result < 0) {
    openError_ = InputOpenErrorText(fileName, result);
    // Closing again drops whatever the failed open left in input_.
    Close();
    return false;
  }
  if (lavf.avformat_find_stream_info(input_.Context(), nullptr) < 0) {
    openError_ = Substitute(kNoCodecParameters, fileName);
    Close();
    return false;
  }
  CountStreams();
  // Stored only on success; Close has already emptied it.
  formatName_ = formatName;
  return true;
}

void TAVProbe::Close() {
  formatName_.clear();
  input_.Close();
  CountStreams();
}

void TAVProbe::CountStreams() {
  // Everything starts at -1, so with no context every count and first index stays -1.
  streamCount_ = programCount_ = -1;
  for (const StreamKind& kind : kStreamKinds) this->*kind.count = this->*kind.first = -1;
  const AVFormatContext* context = input_.Context();
  if (context == nullptr) return;

  streamCount_ = static_cast<int32_t>(context->nb_streams);
  programCount_ = static_cast<int32_t>(context->nb_programs);
  // With a context, counts start at 0 and first indexes stay -1 until a stream of that kind
  // appears. Streams video, audio, video give video 2 (first 0), audio 1 (first 1) and subtitle 0
  // (first -1).
  for (const StreamKind& kind : kStreamKinds) this->*kind.count = 0;
  for (int32_t i = 0; i < streamCount_; ++i) {
    const AVMediaType type = context->streams[i]->codecpar->codec_type;
    for (const StreamKind& kind : kStreamKinds) {
      if (kind.type != type) continue;
      ++(this->*kind.count);
      if (this->*kind.first == -1) this->*kind.first = i;
    }
  }
}

void TAVProbe::GetFormatInfo(TFormatInfo& info) const {
  info.Reset();
  const AVFormatContext* context = input_.Context();
  if (context == nullptr) {
    lavu.av_log(nullptr, AV_LOG_INFO, "file not loaded.\n");
    return;
  }
  info.StartTime = context->start_time;
  info.Duration = context->duration;
  info.BitRate = SaturatedInt32(context->bit_rate);
  FillFormatTags(context->metadata, info);
}

void TAVProbe::GetVideoInfo(TVideoStreamInfo& info) const { GetVideoStreamInfo(-1, info); }

void TAVProbe::GetVideoStreamInfo(int index, TVideoStreamInfo& info) const {
  info.Reset();
  const AVFormatContext* context = input_.Context();
  if (context == nullptr) {
    lavu.av_log(nullptr, AV_LOG_INFO, "file not loaded.\n");
    return;
  }
  if (index < 0) {
    index = firstVideoStream_;
    if (index == -1) {
      lavu.av_log(nullptr, AV_LOG_ERROR, "no video stream.\n");
      return;
    }
  } else if (index >= streamCount_) {
    lavu.av_log(nullptr, AV_LOG_ERROR, "stream index #%d is invalid.\n", index);
    return;
  }
  const AVStream* stream = context->streams[index];
  const AVCodecParameters* codec = stream->codecpar;
  // An explicit index may name an audio or subtitle stream.
  if (codec->codec_type != AVMEDIA_TYPE_VIDEO) {
    lavu.av_log(nullptr, AV_LOG_ERROR, "stream #%d is not video stream.\n", index);
    return;
  }

  const AVDictionaryEntry* language = lavu.av_dict_get(stream->metadata, "language", nullptr, 0);
  CopyText(language != nullptr ? language->value : nullptr, info.Language);
  CopyText(lavc.avcodec_get_name(codec->codec_id), info.CodecName);
  info.StartTime = stream->start_time;
  info.StartTimeUs = Microseconds(stream->start_time, stream->time_base);
  info.Duration = stream->duration;
  info.DurationUs = Microseconds(stream->duration, stream->time_base);
  info.BitRate = SaturatedInt32(codec->bit_rate);
  const DisplayTransform turn = StreamTransform(*stream);
  AVRational sampleAspect = codec->sample_aspect_ratio;
  // A quarter-turn display transform swaps the sides and the sample aspect, so the record
  // describes the picture as shown. For example, 1920x1080 turned 90 degrees gives Width 1080 and
  // Height 1920.
  if (turn.SwapsSides()) std::swap(sampleAspect.num, sampleAspect.den);
  info.Height = turn.SwapsSides() ? codec->width : codec->height;
  info.Width = turn.SwapsSides() ? codec->height : codec->width;
  info.DisplayAspect = DisplayAspect(info.Width, info.Height, sampleAspect);
  info.Rotation = turn.ClockwiseDegrees();
  info.Mirrored = turn.Mirrors() ? 1 : 0;
  info.PixelFormat = codec->format;
  // r_frame_rate and avg_frame_rate are kept as raw fractions; a zero denominator is passed on as
  // it is.
  info.FrameRateNum = stream->r_frame_rate.num;
  info.FrameRateDen = stream->r_frame_rate.den;
  info.AverageRateNum = stream->avg_frame_rate.num;
  info.AverageRateDen = stream->avg_frame_rate.den;
}
