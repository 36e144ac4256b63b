// TCustomFFmpeg's option handlers and typed setters: they validate a value and write
// the option values.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>
#include <vector>

#include "base/FrameRates.h"
#include "base/Text.h"
#include "engine/base/NumberText.h"
#include "engine/files/StreamChecks.h"
#include "engine/object/FFmpegParts.h"
#include "engine/opening/OutputOpening.h"
#include "engine/options/OptionTable.h"
#include "media/FormatLibrary.h"
#include "media/ProgramFolder.h"
#include "media/SupportLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// The largest term of a rate read from text, as the library reduces it.
constexpr int kMaxRateTerm = 1001000;

// "pgmyuv" is read as "image2" with the compatibility switch; the rename is announced.
std::string ReplacePgmyuv(TCustomFFmpeg& engine, const std::string& name, bool& compatibility,
                          const std::function<void(const std::string&)>& log) {
  // Any other name is returned unchanged. The compatibility switch is only ever set here, never
  // cleared, and the rename is announced only when onLog is set.
  if (name != "pgmyuv") return name;
  compatibility = true;
  if (engine.onLog) log("pgmyuv format is deprecated, use image2");
  return "image2";
}

// my_strtol with automatic base, then one separator character skipped when text remains.
long ReadNumber(const char*& cursor) {
  char* end = nullptr;
  // With base 0, a "0x" prefix reads as hexadecimal and a leading 0 as octal.
  const long value = myutil.my_strtol(cursor, &end, 0);
  cursor = end;
  // Any one character after the number is skipped, not only ':'. For example, "1:2" yields 1 and
  // leaves the cursor at "2".
  if (*cursor != '\0') ++cursor;
  return value;
}

}  // namespace

// ---- Formats ----

void TCustomFFmpeg::SetFormat(const std::string& name) {
  // Both lookups replace their option, even with null. Only when neither knows the name is it
  // rejected, so a name known only as input clears outputFormat.
  const std::string format = ReplacePgmyuv(*this, name, options_.pgmyuvCompatibility,
                                           [this](const std::string& t) { Log(1, t); });
  options_.inputFormat = lavf.av_find_input_format(format.c_str());
  options_.outputFormat = lavf.av_guess_format(format.c_str(), nullptr, nullptr);
  if (options_.inputFormat == nullptr && options_.outputFormat == nullptr) {
    throw FFMpegException("Unknown input or output format: " + format);
  }
}

void TCustomFFmpeg::SetInputFormat(const std::string& name) {
  // An empty name keeps the format already set.
  if (name.empty()) return;
  const std::string format = ReplacePgmyuv(*this, name, options_.pgmyuvCompatibility,
                                           [this](const std::string& t) { Log(1, t); });
  options_.inputFormat = lavf.av_find_input_format(format.c_str());
  if (options_.inputFormat == nullptr) throw FFMpegException("Unknown input format: " + format);
}

void TCustomFFmpeg::SetOutputFormat(const std::string& name) {
  if (name.empty()) return;
  const std::string format = ReplacePgmyuv(*this, name, options_.pgmyuvCompatibility,
                                           [this](const std::string& t) { Log(1, t); });
  options_.outputFormat = lavf.av_guess_format(format.c_str(), nullptr, nullptr);
  if (options_.outputFormat == nullptr) throw FFMpegException("Unknown output format: " + format);
}

// ---- Maps ----

void TCustomFFmpeg::HandleMap(const std::string& value) {
  // Accepted forms are "F:S", "F:S:SF:SS" with a sync stream, and "F:t" or "F:t:N" for a type from
  // "vas". For example, "0:1" maps file 0 stream 1 synced to itself, "0:1:2:3" syncs to file 2
  // stream 3, and "1:v:2" maps file 1's video of index 2 with sync file 1.
  if (options_.streamMaps.size() >= MAX_STREAM_MAPS) {
    throw FFMpegException(Format("Too many stream maps (at most %d)", MAX_STREAM_MAPS));
  }
  const char* cursor = value.c_str();
  TStreamMap map;
  map.fileIndex = static_cast<int>(ReadNumber(cursor));
  // A type letter counts only when followed by the end, ':' or '.'. Otherwise the text is read as
  // a stream index.
  if (*cursor != '\0' && std::strchr("vas", *cursor) != nullptr &&
      (cursor[1] == '\0' || cursor[1] == ':' || cursor[1] == '.')) {
    map.mediaType = *cursor++;
    if (*cursor != '\0') {
      ++cursor;
      map.ofType = static_cast<int>(ReadNumber(cursor));
      // Only the type index is checked for being negative; the other indices are stored as read.
      if (map.ofType < 0) throw FFMpegException("Invalid stream map: " + value);
    }
    map.syncFileIndex = map.fileIndex;
    options_.streamMaps.push_back(map);
    return;
  }
  map.streamIndex = static_cast<int>(ReadNumber(cursor));
  if (*cursor != '\0') {
    map.syncFileIndex = static_cast<int>(ReadNumber(cursor));
    map.syncStreamIndex = static_cast<int>(ReadNumber(cursor));
  } else {
    map.syncFileIndex = map.fileIndex;
    map.syncStreamIndex = map.streamIndex;
  }
  options_.streamMaps.push_back(map);
}

void TCustomFFmpeg::HandleMetaDataMap(const std::string& value) {
  if (options_.metaDataMaps.size() >= MAX_META_DATA_MAPS) {
    throw FFMpegException(Format("Too many meta data maps (at most %d)", MAX_META_DATA_MAPS));
  }
  const char* cursor = value.c_str();
  TMetaDataMap map;
  // The output file comes first: "1:0" copies the meta data of input 0 to output 1.
  map.outFile = static_cast<int>(ReadNumber(cursor));
  map.inFile = static_cast<int>(ReadNumber(cursor));
  options_.metaDataMaps.push_back(map);
}

// ---- Times and sizes ----

void TCustomFFmpeg::HandleTime(const std::string& name, const std::string& value) {
  if (name == "fs") {
    // The size limit in bytes may be zero up to the largest int64_t, within whatever the option
    // range check adds.
    options_.outputSizeLimitBytes =
        InRange(name, StrToInt64Strict(value), int64_t{0}, std::numeric_limits<int64_t>::max());
    return;
  }
  if (name == "itsscale") {
    // "2:1.5" scales input stream 2 by 1.5. The index is checked against MAX_STREAMS before it is
    // used to write the array.
    const char* cursor = value.c_str();
    const long stream = ReadNumber(cursor);
    const double scale = myutil.my_strtod(cursor, nullptr);
    if (stream < 0 || stream >= MAX_STREAMS) {
      throw FFMpegException(Format("stream index over MAX_STREAMS(%d)", MAX_STREAMS));
    }
    options_.inputStreamTimeScale[stream] = InOptionRange(name, scale);
    return;
  }
  const bool isDate = name == "timestamp";
  int64_t us = 0;
  // The last argument asks for a duration, except for "timestamp", which is parsed as a date. The
  // result is in microseconds.
  if (lavu.av_parse_time(&us, value.c_str(), isDate ? 0 : 1) < 0) {
    throw FFMpegException(Format("Invalid %s specification for %s: %s",
                                 isDate ? "date" : "duration", name.c_str(), value.c_str()));
  }
  if ((name == "t" || name == "ss") && us < 0) {
    throw FFMpegException(Format("%s must not be negative: %s", name.c_str(), value.c_str()));
  }
  if (name == "t") {
    // "1.5" is 1500000 us and so 1500 ms. "0.0005" gives 0 ms, which SetRecordingTimeMs ignores.
    SetRecordingTimeMs(us / 1000);
  } else if (name == "ss") {
    options_.startTimeUs = us;
  } else if (name == "itsoffset") {
    options_.inputTsOffsetUs = us;
  } else {
    // The date is rounded to whole seconds, halves away from zero: 1500000 us becomes 2 s.
    options_.recordingTimestampS = std::llround(static_cast<double>(us) / 1000000.0);
  }
}

void TCustomFFmpeg::SetRecordingTimeMs(int64_t ms) {
  // Zero or a negative duration leaves both values as they were. The total duration is capped at
  // INT32_MAX ms, so 3000000000 ms reports 2147483647.
  if (ms <= 0) return;
  options_.recordingTimeUs = ms * 1000;
  totalOutputDurationMs_ = static_cast<int>(std::min<int64_t>(ms, INT32_MAX));
}

void TCustomFFmpeg::SetStartTimeUs(int64_t us) { options_.startTimeUs = us; }
void TCustomFFmpeg::SetProgramId(int id) { options_.programId = id; }
void TCustomFFmpeg::SetRecordingTimestampS(int64_t seconds) {
  options_.recordingTimestampS = seconds;
}

// ---- Meta data: the typed setters ignore what is not given ----

void TCustomFFmpeg::SetYear(int year) {
  // Each of these typed setters ignores zero, negative or empty values, so it cannot clear a value
  // set before.
  if (year > 0) options_.year = year;
}
void TCustomFFmpeg::SetTrack(int track) {
  if (track > 0) options_.track = track;
}
void TCustomFFmpeg::SetTitle(const std::string& t) {
  if (!t.empty()) options_.title = t;
}
void TCustomFFmpeg::SetAuthor(const std::string& t) {
  if (!t.empty()) options_.author = t;
}
void TCustomFFmpeg::SetCopyright(const std::string& t) {
  if (!t.empty()) options_.copyright = t;
}
void TCustomFFmpeg::SetComment(const std::string& t) {
  if (!t.empty()) options_.comment = t;
}
void TCustomFFmpeg::SetAlbum(const std::string& t) {
  if (!t.empty()) options_.album = t;
}
void TCustomFFmpeg::SetGenre(const std::string& t) {
  if (!t.empty()) options_.genre = t;
}

// ---- Frame geometry ----

void TCustomFFmpeg::SetFrameRate(const std::string& rate) {
  // An empty rate keeps the current one. The text is parsed first, then checked against
  // SaneFrameRate.
  if (rate.empty()) return;
  AVRational parsed{0, 0};
  if (lavu.av_parse_video_rate(&parsed, rate.c_str()) < 0) {
    throw FFMpegException("Incorrect frame rate");
  }
  if (!SaneFrameRate(parsed)) {
    throw FFMpegException(
        Format("Frame rate %s is out of range (above 0, at most %d)", rate.c_str(), kMaxFrameRate));
  }
  options_.frameRate = parsed;
}

// After the range check the rate is reduced with terms of at most kMaxRateTerm: 60000/2000 becomes
// 30/1, and 30000/1001 stays as it is.
void TCustomFFmpeg::SetFrameRate(AVRational rate) {
  if (!SaneFrameRate(rate)) {
    throw FFMpegException(Format("Frame rate %d/%d is out of range (above 0, at most %d)", rate.num,
                                 rate.den, kMaxFrameRate));
  }
  // Reduced, as a rate read from text is.
  lavu.av_reduce(&rate.num, &rate.den, rate.num, rate.den, kMaxRateTerm);
  options_.frameRate = rate;
}

void TCustomFFmpeg::SetFrameSize(const std::string& size) {
  if (size.empty()) return;
  if (lavu.av_parse_video_size(&options_.frameWidth, &options_.frameHeight, size.c_str()) < 0) {
    throw FFMpegException("Incorrect frame size");
  }
  // Checks run in order: parsing, even dimensions, then the library's size limit. "641x480" fails
  // the second one.
  if (options_.frameWidth % 2 != 0 || options_.frameHeight % 2 != 0) {
    throw FFMpegException("Frame size must be a multiple of 2");
  }
  if (lavu.av_image_check_size(options_.frameWidth, options_.frameHeight, 0, nullptr) < 0) {
    throw FFMpegException("Frame size " + size + " is too large");
  }
}

// "16:9" gives 16/9, about 1.778, and "1.3333" is read as one number. A zero denominator, an
// unreadable part or a zero result is rejected; numberOr0 turns only EConvertError into 0.
void TCustomFFmpeg::SetAspectRatio(const std::string& aspect) {
  double ratio = 0;
  const auto colon = aspect.find(':');
  auto numberOr0 = [](const std::string& text, auto parse) {
    try {
      return static_cast<double>(parse(text));
    } catch (const EConvertError&) {
      return 0.0;
    }
  };
  if (colon != std::string::npos) {
    const double before = numberOr0(aspect.substr(0, colon), StrToIntStrict);
    const double after = numberOr0(aspect.substr(colon + 1), StrToIntStrict);
    ratio = after > 0 ? before / after : 0;
  } else {
    ratio = numberOr0(aspect, StrToFloat);
  }
  if (ratio == 0) throw FFMpegException("Incorrect aspect ratio specification.");
  options_.frameAspectRatio = static_cast<float>(ratio);
}

void TCustomFFmpeg::SetPixelFormat(const std::string& name) {
  if (name != "list") {
    const AVPixelFormat format = lavu.av_get_pix_fmt(name.c_str());
    if (format == AV_PIX_FMT_NONE) throw FFMpegException("Unknown pixel format: " + name);
    options_.framePixelFormat = format;
    options_.pixelFormatGiven = true;
    return;
  }
  // "list" sets nothing and only logs the formats, and only when onLog is set.
  if (!onLog) return;
  // The header line, then every pixel format the library names.
  for (int format = -1; format < AV_PIX_FMT_NB; ++format) {
    // -1 produces the header line; codes without a library name are skipped.
    if (format >= 0 && lavu.av_get_pix_fmt_name(static_cast<AVPixelFormat>(format)) == nullptr)
      continue;
    char text[128];
    lavu.av_get_pix_fmt_string(text, sizeof text, static_cast<AVPixelFormat>(format));
    Log(1, Trim(text));
  }
}

// Negative sizes are ignored and odd ones rejected. Each crop must be smaller than the current
// width or height and shrinks it, so later crops are checked against what remains. For example,
// height 480 cropped 400 at the top leaves 80, and a bottom crop of 100 is then rejected.
void TCustomFFmpeg::SetCropSide(int& side, int pixels, const char* which, bool vertical) {
  if (pixels < 0) return;
  if (pixels % 2 != 0) throw FFMpegException(Format("%s crop size must be a multiple of 2", which));
  int& extent = vertical ? options_.frameHeight : options_.frameWidth;
  if (pixels >= extent) {
    throw FFMpegException(
        Format("%s crop dimensions are outside the range of the original image.\n"
               "Remember to crop first and scale second.",
               vertical ? "Vertical" : "Horizontal"));
  }
  side = pixels;
  extent -= pixels;
}

void TCustomFFmpeg::SetCropTop(int p) { SetCropSide(options_.cropTop, p, "Top", true); }
void TCustomFFmpeg::SetCropBottom(int p) { SetCropSide(options_.cropBottom, p, "Bottom", true); }
void TCustomFFmpeg::SetCropLeft(int p) { SetCropSide(options_.cropLeft, p, "Left", false); }
void TCustomFFmpeg::SetCropRight(int p) { SetCropSide(options_.cropRight, p, "Right", false); }

void TCustomFFmpeg::SetPadSide(int& side, int pixels, const char* which, const char* option) {
  // Negative sizes are ignored and odd ones rejected. The range comes from the option table entry
  // named by option.
  if (pixels < 0) return;
  if (pixels % 2 != 0) throw FFMpegException(Format("%s pad size must be a multiple of 2", which));
  side = static_cast<int>(InOptionRange(option, int64_t{pixels}, Format("%s pad size", which)));
}

void TCustomFFmpeg::SetPadTop(int p) { SetPadSide(options_.padTop, p, "Top", "padtop"); }
void TCustomFFmpeg::SetPadBottom(int p) {
  SetPadSide(options_.padBottom, p, "Bottom", "padbottom");
}
void TCustomFFmpeg::SetPadLeft(int p) { SetPadSide(options_.padLeft, p, "Left", "padleft"); }
void TCustomFFmpeg::SetPadRight(int p) { SetPadSide(options_.padRight, p, "Right", "padright"); }

// The low byte is red, then green, then blue. White 0xFFFFFF gives YUV (255, 128, 128), and pure
// red 0x0000FF gives Y 76 and V 255.
void TCustomFFmpeg::SetPadColor(uint32_t rgb) {
  // Full-range (JPEG) YUV in 10-bit fixed point.
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  options_.padColor.rgb = {r, g, b};
  options_.padColor.yuv = {
      (307 * r + 602 * g + 117 * b + 512) >> 10,
      ((-173 * r - 340 * g + 512 * b + 511) >> 10) + 128,
      ((512 * r - 429 * g - 84 * b + 511) >> 10) + 128,
  };
}

// ---- Codecs and tags ----

namespace {
void SetCodecName(StreamKindOptions& kind, const std::string& value) {
  kind.codecName.clear();
  // "copy" turns on stream copy and leaves no codec name. Any other value is taken as the codec
  // name.
  if (value == "copy") {
    kind.streamCopy = true;
  } else {
    kind.codecName = value;
  }
}
}  // namespace

void TCustomFFmpeg::SetVideoCodec(const std::string& v) { SetCodecName(options_.video, v); }
void TCustomFFmpeg::SetAudioCodec(const std::string& v) { SetCodecName(options_.audio, v); }
void TCustomFFmpeg::SetSubtitleCodec(const std::string& v) { SetCodecName(options_.subtitle, v); }

namespace {
uint32_t FourCc(const std::string& tag, const char* what) {
  // The first character goes into the low byte, so "abcd" gives 0x64636261. The last byte is
  // widened to uint32_t before its shift by 24, so it cannot overflow a signed int.
  if (tag.size() != 4) throw EAssertionFailed(std::string(what) + " tag parameter must be 4 chars");
  return static_cast<uint8_t>(tag[0]) | static_cast<uint8_t>(tag[1]) << 8 |
         static_cast<uint8_t>(tag[2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}
}  // namespace

void TCustomFFmpeg::SetVideoTag(const std::string& tag) {
  options_.video.codecTag = FourCc(tag, "video");
}
void TCustomFFmpeg::SetAudioTag(const std::string& tag) {
  options_.audio.codecTag = FourCc(tag, "audio");
}

// ---- Audio and the rest of the typed setters ----

void TCustomFFmpeg::SetAudioVolume(int volume) {
  // Unlike the rate and channel setters, any volume goes to the range check, zero included.
  options_.audioVolume = static_cast<int>(InOptionRange("vol", int64_t{volume}));
}
void TCustomFFmpeg::SetAudioSampleRate(int hz) {
  // Zero and negative values are ignored; others must fit the "ar" or "ac" option range.
  if (hz > 0) options_.audioSampleRate = static_cast<int>(InOptionRange("ar", int64_t{hz}));
}
void TCustomFFmpeg::SetAudioChannels(int channels) {
  if (channels > 0)
    options_.audioChannels = static_cast<int>(InOptionRange("ac", int64_t{channels}));
}
void TCustomFFmpeg::SetVideoSync(int method) { options_.videoSyncMethod = method; }
void TCustomFFmpeg::SetAudioSync(int method) { options_.audioSyncMethod = method; }
void TCustomFFmpeg::SetMuxDelay(float seconds) {
  options_.muxMaxDelayS = static_cast<float>(InOptionRange("muxdelay", double{seconds}));
}
void TCustomFFmpeg::SetMuxPreload(float seconds) {
  options_.muxPreloadS = static_cast<float>(InOptionRange("muxpreload", double{seconds}));
}
void TCustomFFmpeg::SetAudioLanguage(const std::string& text) { options_.audio.language = text; }
void TCustomFFmpeg::SetSubtitleLanguage(const std::string& text) {
  options_.subtitle.language = text;
}
void TCustomFFmpeg::SetCopyTimestamps(bool on) { options_.copyTimestamps = on; }
void TCustomFFmpeg::SetAudioDisable(bool on) { options_.audio.disable = on; }
void TCustomFFmpeg::SetVideoDisable(bool on) { options_.video.disable = on; }
void TCustomFFmpeg::SetSubtitleDisable(bool on) { options_.subtitle.disable = on; }

// ---- Quality, matrices, statistics, hooks ----

void TCustomFFmpeg::HandleBitRate(const std::string& name, const std::string& value) {
  AVCodecContext* context =
      DefaultCodecContext(name[0] == 'a' ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO);
  if (context == nullptr) return;  // not reset since the libraries loaded
  int64_t before = 0, bitRate = 0;
  // The previous "b" is kept so that a rate above kMaxBitRateBps can be put back before
  // InOptionRange reports it.
  lavu.av_opt_get_int(context, "b", 0, &before);
  if (!GenericOption(name, value) || lavu.av_opt_get_int(context, "b", 0, &bitRate) < 0) {
    throw FFMpegException(Format("Invalid bit rate for %s: %s", name.c_str(), value.c_str()));
  }
  if (bitRate > kMaxBitRateBps) {
    lavu.av_opt_set_int(context, "b", before, 0);
    InOptionRange(name, bitRate);
  }
  // The warning fires for any rate under 1000 bit/s, for example "64" meant as kbit/s.
  if (onLog && bitRate < 1000) {
    Log(1,
        "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s");
  }
}

// The text needs exactly 63 commas: too few fails at the first coefficient with no comma, and a
// trailing comma fails at coefficient 63. Any conversion or range error is reported as a syntax
// error at that coefficient. The matrix is stored only after all 64 parse, so a rejected text
// keeps the previous one.
void TCustomFFmpeg::HandleMatrix(const std::string& name, const std::string& value) {
  // Exactly 64 coefficients, each a whole number a quantiser matrix can hold.
  constexpr int kCoefficients = 64;
  AVMemPtr<uint16_t> matrix(
      static_cast<uint16_t*>(lavu.av_mallocz(kCoefficients * sizeof(uint16_t))));
  if (!matrix) throw std::bad_alloc();
  size_t at = 0;
  for (int i = 0; i < kCoefficients; ++i) {
    const size_t comma = value.find(',', at);
    const bool last = i == kCoefficients - 1;
    if (last != (comma == std::string::npos)) {
      throw FFMpegException(Format("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), i));
    }
    const std::string text = value.substr(at, last ? std::string::npos : comma - at);
    try {
      matrix.get()[i] =
          static_cast<uint16_t>(InOptionRange(name, int64_t{StrToIntStrict(Trim(text))}));
    } catch (const std::exception&) {
      throw FFMpegException(Format("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), i));
    }
    at = comma + 1;
  }
  (name == "intra_matrix" ? options_.intraMatrix : options_.interMatrix) = std::move(matrix);
}

void TCustomFFmpeg::HandleVideoStats(const std::string& name, const std::string& value) {
  // "vstats_file" takes the name as given. Any other name builds vstats_HHMMSS.log in the program
  // folder from local time, so 14:05:09 gives vstats_140509.log.
  if (name == "vstats_file") {
    options_.vstatsFileName = value;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  options_.vstatsFileName = Format("%svstats_%02d%02d%02d.log", ProgramFolder().c_str(),
                                   local.tm_hour, local.tm_min, local.tm_sec);
}

void TCustomFFmpeg::HandleVideoHook(const std::string& value) {
  // Arguments split at "|" when there is one, else at blanks; the first names the module.
  constexpr size_t kMaxArguments = 254;
  // "m|-x 1" gives ["m", "-x 1"], and "m -x  1" gives ["m", "-x", "1"]. Runs of separators are
  // skipped, and arguments past the 254th are dropped.
  const std::string_view separators = value.find('|') != std::string::npos ? "|" : " ";
  std::vector<std::string> args;
  size_t at = value.find_first_not_of(separators);
  while (at != std::string::npos && args.size() < kMaxArguments) {
    const size_t end = value.find_first_of(separators, at);
    args.push_back(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = value.find_first_not_of(separators, end);
  }
  // A nonzero result from Add rejects the hook, and usingVhook is set only when the hook was
  // added.
  if (parts_->hookChain.Add(args) != 0)
    throw FFMpegException("Failed to add video hook function: " + value);
  options_.usingVhook = true;
}

void TCustomFFmpeg::HandleNewStream(const std::string& name) {
  // The stream goes to the output opened last. "newvideo" and "newaudio" pick their kind, and any
  // other name adds a subtitle stream.
  if (outputFiles_.empty()) throw FFMpegException("At least one output file must be specified");
  OutputFile& output = outputFiles_.back();
  OutputOpening opening(MakeOpeningContext());
  if (name == "newvideo") {
    opening.NewVideoStream(output);
  } else if (name == "newaudio") {
    opening.NewAudioStream(output);
  } else {
    opening.NewSubtitleStream(output);
  }
}
