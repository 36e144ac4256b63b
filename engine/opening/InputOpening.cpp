/*
 * Opens one input for the engine and appends it to the input list, working on the option state and
 * file lists taken from the opening context. TryOpen turns a script into the media file it names
 * and builds demuxer options from the option state. It resolves the codec names, opens the source
 * with a stop check, and refuses an input that is one of the outputs. It then probes the streams
 * under the codec lock and seeks to the requested start. Each stream's size, aspect, pixel format,
 * rate and audio parameters are written back into the options before the file is recorded.
 */
#include "engine/opening/InputOpening.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/FileNames.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/base/TimeArithmetic.h"
#include "engine/codecs/CodecLock.h"
#include "engine/files/ScriptInput.h"
#include "engine/files/StreamChecks.h"
#include "media/DisplayMatrix.h"
#include "media/FormatLibrary.h"
#include "media/OpenErrorText.h"
#include "media/UtilLibrary.h"

namespace {

// Demuxer options standing for the old format parameters record; each is given only
// when the option state holds a value for it.
DictionaryPtr FormatParameters(const EngineOptions& o) {
  // The dictionary's ownership passes to the returned DictionaryPtr. sample_rate and channels are
  // always set, even at zero, while framerate needs a positive numerator and denominator.
  AVDictionary* options = nullptr;
  auto set = [&options](const char* name, const std::string& value) {
    lavu.av_dict_set(&options, name, value.c_str(), 0);
  };
  if (o.frameRate.num > 0 && o.frameRate.den > 0) {
    set("framerate", std::to_string(o.frameRate.num) + "/" + std::to_string(o.frameRate.den));
  }
  set("sample_rate", std::to_string(o.audioSampleRate));
  set("channels", std::to_string(o.audioChannels));
  // Padding counts into the size: 720x480 with padTop 8 and padBottom 8 gives "720x496".
  const int width = o.frameWidth + o.padLeft + o.padRight;
  const int height = o.frameHeight + o.padTop + o.padBottom;
  if (width > 0 && height > 0)
    set("video_size", std::to_string(width) + "x" + std::to_string(height));
  if (o.framePixelFormat >= 0) {
    const char* name = lavu.av_get_pix_fmt_name(static_cast<AVPixelFormat>(o.framePixelFormat));
    if (name != nullptr) set("pixel_format", name);
  }
  if (o.videoChannel != 0) set("channel", std::to_string(o.videoChannel));
  if (!o.videoStandard.empty()) set("standard", o.videoStandard);
  if (o.loopInput) set("loop", "1");
  return DictionaryPtr(options);
}

// RealMedia files often leave their video pixel format open; it is planar 4:2:0.
bool IsRealMediaName(const std::string& fileName) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // The extension is lower-cased and must be a prefix of ".rmvb", so ".RM", ".rm" and ".rmvb"
  // match. Without the emptiness test, a name with no extension would match too.
  return !extension.empty() && std::string(".rmvb").starts_with(extension);
}

}  // namespace

InputOpening::InputOpening(const OpeningContext& context)
    : context_(context),
      options_(context_.options),
      inputFiles_(context_.inputs),
      outputFiles_(context_.outputs) {}

// Compares by file identity; an output whose name stat cannot read, such as one not yet created,
// never matches.
const OutputFile* InputOpening::OutputOfSameFile(const struct stat& read) const {
  for (const OutputFile& output : outputFiles_) {
    struct stat status {};
    if (::stat(output.name.c_str(), &status) == 0 && SameIdentity(status, read)) {
      return &output;
    }
  }
  return nullptr;
}

// Runs after each successful open so that the next input starts from cleared per-input options.
void InputOpening::ResetInputFileOptions() {
  options_.inputFormat = nullptr;
  options_.outputFormat = nullptr;
  options_.videoChannel = 0;
  options_.rateEmulation = false;
  for (StreamKindOptions* kind : options_.StreamKinds()) kind->codecName.clear();
}

bool InputOpening::Open(const std::string& fileName) {
  const bool opened = TryOpen(fileName);
  // A failed open clears only the codec names; the other per-input options stay for the next
  // attempt.
  if (!opened) {
    for (StreamKindOptions* kind : options_.StreamKinds()) kind->codecName.clear();
  }
  return opened;
}

bool InputOpening::TryOpen(const std::string& givenName) {
  // The count is checked before anything is opened, so a refused file leaves no trace.
  if (inputFiles_.size() >= MAX_FILES) {
    SetLastError(Format("Too many input files (at most %d)", MAX_FILES));
    return false;
  }
  // A script stands for the media file it names: from here on that file is the input.
  const bool script = IsScriptName(givenName);
  // input.name keeps the name as given, the script's name for a script, while fileName is what is
  // opened and reported.
  std::string fileName = givenName;
  if (script) {
    std::optional<std::string> named = ResolveScript(givenName);
    if (!named) {
      SetLastError(OpenErrorText(givenName, AVERROR_INVALIDDATA));
      return false;
    }
    fileName = std::move(*named);
  }
  DictionaryPtr parameters = FormatParameters(options_);

  CodecChoice video, audio, subtitle;
  std::string error;
  // Evaluation stops at the first kind whose name fails, and that kind's error is the one
  // reported.
  if (!FindCodecByName(options_.video.codecName, AVMEDIA_TYPE_VIDEO, false, video, error) ||
      !FindCodecByName(options_.audio.codecName, AVMEDIA_TYPE_AUDIO, false, audio, error) ||
      !FindCodecByName(options_.subtitle.codecName, AVMEDIA_TYPE_SUBTITLE, false, subtitle,
                       error)) {
    SetLastError(error);
    return false;
  }

  AVFormatContext* raw = lavf.avformat_alloc_context();
  if (raw == nullptr) {
    SetLastError(OpenErrorText(fileName, AVERROR(ENOMEM)));
    return false;
  }
  // Library options flagged for decoding are replayed onto the context before it is opened. pgmyuv
  // compatibility overrides any video codec named.
  context_.library.Replay(raw, context_.library.FormatContext(), AV_OPT_FLAG_DECODING_PARAM);
  raw->video_codec_id = options_.pgmyuvCompatibility ? AV_CODEC_ID_PGMYUV : video.id;
  raw->audio_codec_id = audio.id;
  raw->subtitle_codec_id = subtitle.id;

  InputFile input;
  input.name = givenName;
  // Ownership of the dictionary leaves its wrapper for the open call, and whatever is left of it
  // is freed here, whether the open succeeds or fails.
  AVDictionary* openOptions = parameters.release();
  // A stop request ends a read that waits for data, in the run as in the opening: the
  // input keeps asking the object, which outlives it.
  const int result = input.source.Open(fileName, options_.inputFormat, raw, &openOptions,
                                       [&stop = context_.stopRequested] { return stop.load(); });
  lavu.av_dict_free(&openOptions);
  if (result < 0) {
    SetLastError(InputOpenErrorText(fileName, result));
    return false;
  }
  input.media = input.source.Status();
  if (script) ::stat(givenName.c_str(), &input.script);
  // The script's own file is checked as well as the media file it names. An st_ino of zero marks a
  // record that was never filled in, such as the script record of a plain file, and is skipped.
  for (const struct stat& read : {input.media, input.script}) {
    if (const OutputFile* same = read.st_ino != 0 ? OutputOfSameFile(read) : nullptr) {
      SetLastError(
          Format("Input file '%s' is the output file '%s'", givenName.c_str(), same->name.c_str()));
      return false;
    }
  }
  AVFormatContext* context = input.Context();

  // Streams of every other program are discarded.
  if (options_.programId != 0) {
    for (unsigned i = 0; i < context->nb_programs; ++i) {
      if (context->programs[i]->id != options_.programId)
        context->programs[i]->discard = AVDISCARD_ALL;
    }
  }

  int found;
  {
    std::lock_guard lock(CodecLock());
    found = lavf.avformat_find_stream_info(context, nullptr);
  }
  // With negative verbosity, a failed probe is not an error and the opening goes on.
  if (found < 0 && options_.verbosity >= 0) {
    SetLastError(Format("%s: could not find codec parameters", fileName.c_str()));
    return false;
  }

  // The seek target adds the container's start time: asking for 2 s in a file that starts at 1.4 s
  // seeks to 3.4 s, while skippedUs keeps the 2 s. The start time is then reset, so it applies to
  // this input only.
  int64_t seekUs = options_.startTimeUs;
  input.skippedUs = options_.startTimeUs;
  if (context->start_time != AV_NOPTS_VALUE) seekUs = SaturatingAdd(seekUs, context->start_time);
  if (options_.startTimeUs != 0) {
    lavf.av_seek_frame(context, -1, seekUs, AVSEEK_FLAG_BACKWARD);
    options_.startTimeUs = 0;
  }

  for (unsigned i = 0; i < context->nb_streams; ++i) {
    AVStream* stream = context->streams[i];
    AVCodecParameters* codec = stream->codecpar;
    switch (codec->codec_type) {
      case AVMEDIA_TYPE_VIDEO: {
        // The pictures as they are shown: a stream stored turned is shown upright.
        const bool sideways = StreamTransform(*stream).SwapsSides();
        // Worked example: a stream stored as 1080x1920 and turned is shown as 1920x1080, with its
        // sample aspect inverted to match.
        const int width = sideways ? codec->height : codec->width;
        const int height = sideways ? codec->width : codec->height;
        AVRational sar = codec->sample_aspect_ratio;
        if (sideways) std::swap(sar.num, sar.den);
        options_.frameWidth = width;
        options_.frameHeight = height;
        options_.frameAspectRatio = 0;
        if (sar.num != 0 && sar.den != 0 && height != 0) {
          // Display aspect is the sample aspect times width over height: 720x480 at 8:9 gives
          // 720·8/9/480 ≈ 1.333.
          options_.frameAspectRatio =
              static_cast<float>(static_cast<double>(sar.num) / sar.den * width / height);
        }
        // A stream without a size says nothing about the aspect: keep it unset.
        if (options_.frameAspectRatio == 0 && width > 0 && height > 0) {
          options_.frameAspectRatio = static_cast<float>(static_cast<double>(width) / height);
        }
        if (codec->format < 0 && IsRealMediaName(fileName)) codec->format = AV_PIX_FMT_YUV420P;
        options_.framePixelFormat = codec->format;
        // A script's constant rate becomes the output's default rate, which the run's
        // video sync then holds by duplicating and dropping pictures; the stream keeps
        // its own rate, which places pictures whose packets carry no time stamp.
        // A damaged header's rate is no default for the output.
        options_.frameRate = script ? kScriptFrameRate : StreamFrameRate(*stream);
        if (options_.video.disable) {
          stream->discard = AVDISCARD_ALL;
        } else if (options_.videoDiscard != 0) {
          stream->discard = static_cast<AVDiscard>(options_.videoDiscard);
        }
        break;
      }
      case AVMEDIA_TYPE_AUDIO:
        // The same holds here: the file's last audio stream decides the channel count and sample
        // rate.
        options_.audioChannels = codec->ch_layout.nb_channels;
        options_.audioSampleRate = codec->sample_rate;
        if (options_.audio.disable) stream->discard = AVDISCARD_ALL;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (options_.subtitle.disable) stream->discard = AVDISCARD_ALL;
        break;
      case AVMEDIA_TYPE_DATA:
      case AVMEDIA_TYPE_ATTACHMENT:
        break;
      default:
        SetLastError("invalid codec_type");
        return false;
    }
  }

  if (context->duration != AV_NOPTS_VALUE) {
    const int64_t durationMs = context->duration / 1000;
    // The total is the longest input in milliseconds, clipped to INT32_MAX.
    if (context_.totalOutputDurationMs < durationMs) {
      context_.totalOutputDurationMs = static_cast<int>(std::min<int64_t>(durationMs, INT32_MAX));
    }
  }

  // Without copied time stamps, the seek target is taken off the offset. With no user offset and a
  // seek to 3.4 s, tsOffsetUs is -3.4 s and startUs is 0. With copied time stamps, tsOffsetUs is 0
  // and startUs is 3.4 s.
  input.tsOffsetUs = SaturatingSub(options_.inputTsOffsetUs, options_.copyTimestamps ? 0 : seekUs);
  input.startUs = SaturatingAdd(seekUs, input.tsOffsetUs);
  input.rateEmulation = options_.rateEmulation;
  input.tsScale = options_.inputStreamTimeScale;
  // The time scale is consumed by this input and does not carry over to the next.
  options_.inputStreamTimeScale = {};
  if (options_.verbosity >= 0) {
    // The index given is the position this input is about to take in the list.
    lavf.av_dump_format(context, static_cast<int>(inputFiles_.size()), fileName.c_str(), 0);
  }
  inputFiles_.push_back(std::move(input));
  ResetInputFileOptions();
  return true;
}
