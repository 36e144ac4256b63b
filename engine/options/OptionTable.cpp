// The rows of the vocabulary. Their handlers are the engine object's option handlers
// and setters, or write one field of its option values.

#include "engine/options/OptionTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/base/EngineLimits.h"
#include "engine/base/NumberText.h"
#include "engine/options/EngineOptions.h"

namespace {

using E = TCustomFFmpeg;
using S = std::string;
using Row = OptionRow;
using A = OptionArity;
using Sc = OptionScope;
using Home = LegacyName::Home;

// Upper bound of the count rows; being int's maximum, the cast back to int in INT_FIELD cannot
// overflow for them.
constexpr int kAnyCount = std::numeric_limits<int>::max();
// A range marked given, with inclusive bounds; only such ranges pass RangeOf.
constexpr OptionRange R(double min, double max) { return {true, min, max}; }
// Leaves `given` at its default, which only R sets to true, so rows with kAny are checked by no
// range here.
constexpr OptionRange kAny{};

// Shorthand the field macros use for the engine object's option state.
EngineOptions& O(E& e) { return e.Options(); }

// Parses strictly, so "1.5" or "12abc" throw, then checks the row's range, whose double bounds are
// cast to int64; e.g. "vsync" with "3" throws, since its range is -1 to 2.
int64_t IntIn(const Row& row, const S& value) {
  return InRange(row.name, int64_t{StrToIntStrict(value)}, static_cast<int64_t>(row.range.min),
                 static_cast<int64_t>(row.range.max));
}
// E.g. "adrift_threshold" with "0,5" gives 0.5, within its 0 to 3600.
double FloatIn(const Row& row, const S& value) {
  return InRange(row.name, StrToFloat(value), row.range.min, row.range.max);
}

// The option is accepted and its name handed to HandleIgnored; the value is not used.
void Ignored(E& e, const Row& r, const S&) { e.HandleIgnored(r.name); }
void Unsupported(E&, const Row& r, const S&) {
  throw FFMpegException(S("TODO: option - ") + r.name);
}
// One handler serves "t", "fs", "ss", "itsoffset", "itsscale" and "timestamp"; the row name tells
// them apart.
void Time(E& e, const Row& r, const S& v) { e.HandleTime(r.name, v); }
// "b", "vb" and "ab" share it, all with range 0 to kMaxBitRateBps; the row name tells video from
// audio.
void BitRate(E& e, const Row& r, const S& v) { e.HandleBitRate(r.name, v); }
// The row name tells HandleNewStream which of "newvideo", "newaudio" or "newsubtitle" was given.
void NewStream(E& e, const Row& r, const S&) { e.HandleNewStream(r.name); }
// "intra_matrix" and "inter_matrix" share it; both rows carry the range 1 to 255.
void Matrix(E& e, const Row& r, const S& v) { e.HandleMatrix(r.name, v); }
// Serves "vstats", a Switch, and "vstats_file", a Value; the row name tells them apart.
void VideoStats(E& e, const Row& r, const S& v) { e.HandleVideoStats(r.name, v); }

// Handlers that write one field of the option state, numbers within the row's range.
#define INT_FIELD(field) \
  [](E& e, const Row& r, const S& v) { O(e).field = static_cast<int>(IntIn(r, v)); }
// decltype picks the field's own type, so audioQScale gets a float while the two thresholds get a
// double.
#define FLOAT_FIELD(field)                                         \
  [](E& e, const Row& r, const S& v) {                             \
    O(e).field = static_cast<decltype(O(e).field)>(FloatIn(r, v)); \
  }
// Switch rows take no value; the field becomes true, and no row in this table sets it back to
// false.
#define SWITCH_FIELD(field) [](E& e, const Row&, const S&) { O(e).field = true; }
// The text is stored as given, with no check.
#define TEXT_FIELD(field) [](E& e, const Row&, const S& v) { O(e).field = v; }
// The raw text goes to the setter unparsed.
#define SETTER(call) [](E& e, const Row&, const S& v) { e.call(v); }
// Converts strictly but does not apply the row's range; e.g. "padtop" with "-4" reaches SetPadTop
// as -4.
#define INT_SETTER(call) [](E& e, const Row&, const S& v) { e.call(StrToIntStrict(v)); }
// The double from StrToFloat is narrowed to float for the setter, again without the row's range.
#define FLOAT_SETTER(call) \
  [](E& e, const Row&, const S& v) { e.call(static_cast<float>(StrToFloat(v))); }

// "stopped": what becomes of a stopped run's file.
void StoppedFileRule(E& e, const Row& r, const S& v) {
  // Matching is by exact equality, so "Keep" or "REMOVE" throw.
  const struct {
    const char* name;
    StoppedFile rule;
  } kRules[] = {
      {"keep", StoppedFile::Keep}, {"remove", StoppedFile::Remove}, {"mark", StoppedFile::Mark}};
  for (const auto& rule : kRules) {
    if (v == rule.name) {
      // Each call overwrites the field, so the last "stopped" given wins.
      O(e).stoppedFile = rule.rule;
      return;
    }
  }
  // Reached only when no name matched; the message quotes the text given.
  throw FFMpegException(S(r.name) + " takes keep, remove or mark, not '" + v + "'");
}

// Names this generation of the libraries spells differently, each kept in its role.
constexpr LegacyName kGop{Home::VideoCodec, "g", nullptr, nullptr};
// Plain bit rate and tolerance were video-only; the audio ones are "ab" and "abt".
constexpr LegacyName kVideoBitRate{Home::VideoCodec, "b", nullptr, nullptr};
// Like kVideoBitRate, "bt" goes to the video codec context under the same name.
constexpr LegacyName kVideoTolerance{Home::VideoCodec, "bt", nullptr, nullptr};
// Both strings after the name are set, so this applies to "flags" only for one value, and the
// option is kept for video encoders rather than set on a codec context.
constexpr LegacyName kScanOffset{Home::VideoEncoder, "scan_offset", "+SCAN_OFFSET", "1"};
// Kept for muxers, under the same name, rather than set on the container context.
constexpr LegacyName kMuxRate{Home::Muxer, "muxrate", nullptr, nullptr};

// clang-format off
// Dispatch order: the first row whose name equals the option's wins.
constexpr OptionRow kRows[] = {
  // name            arity      scope              range                        legacy  handler
  {"L",              A::Switch, Sc::Conversion,    kAny, nullptr, Ignored},
  {"h",              A::Switch, Sc::Conversion,    kAny, nullptr, Ignored},
  {"version",        A::Switch, Sc::Conversion,    kAny, nullptr, Ignored},
  {"formats",        A::Switch, Sc::Conversion,    kAny, nullptr, Ignored},
  {"f",              A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetFormat)},
  {"i",              A::Value,  Sc::Input,         kAny, nullptr, Ignored},
  {"y",              A::Switch, Sc::Output,        kAny, nullptr, Ignored},
  {"n",              A::Switch, Sc::Output,        kAny, nullptr, SWITCH_FIELD(neverReplace)},
  {"stopped",        A::Value,  Sc::Output,        kAny, nullptr, StoppedFileRule},
  {"map",            A::Value,  Sc::Conversion,    kAny, nullptr,
   [](E& e, const Row&, const S& v) { e.HandleMap(v); }},
  {"map_meta_data",  A::Value,  Sc::Conversion,    kAny, nullptr,
   [](E& e, const Row&, const S& v) { e.HandleMetaDataMap(v); }},
  {"t",              A::Value,  Sc::Output,        kAny, nullptr, Time},
  {"fs",             A::Value,  Sc::Output,        kAny, nullptr, Time},
  {"ss",             A::Value,  Sc::InputOrOutput, kAny, nullptr, Time},
  {"itsoffset",      A::Value,  Sc::Input,         kAny, nullptr, Time},
  {"itsscale",       A::Value,  Sc::Input,         R(0, 1e6), nullptr, Time},
  {"title",          A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(title)},
  {"timestamp",      A::Value,  Sc::Output,        kAny, nullptr, Time},
  {"author",         A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(author)},
  {"copyright",      A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(copyright)},
  {"comment",        A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(comment)},
  {"genre",          A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(genre)},
  {"album",          A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(album)},
  {"dframes",        A::Value,  Sc::Output,        R(0, kAnyCount), nullptr, INT_FIELD(dataFrameLimit)},
  {"benchmark",      A::Switch, Sc::Conversion,    kAny, nullptr, Ignored},
  {"dump",           A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(doPacketDump)},
  {"hex",            A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(doHexDump)},
  {"re",             A::Switch, Sc::Input,         kAny, nullptr, SWITCH_FIELD(rateEmulation)},
  {"loop_input",     A::Switch, Sc::Input,         kAny, nullptr, SWITCH_FIELD(loopInput)},
  {"loop_output",    A::Value,  Sc::Output,        R(-1, kAnyCount), nullptr, INT_FIELD(loopOutput)},
  {"v",              A::Value,  Sc::Conversion,    kAny, nullptr, INT_SETTER(SetLogLevel)},
  {"target",         A::Value,  Sc::Output,        kAny, nullptr,
   [](E& e, const Row&, const S& v) { e.HandleTarget(v); }},
  {"threads",        A::Value,  Sc::Conversion,    kAny, nullptr, Unsupported},
  {"vsync",          A::Value,  Sc::Conversion,    R(-1, 2), nullptr, INT_FIELD(videoSyncMethod)},
  {"async",          A::Value,  Sc::Conversion,    R(0, kMaxSampleRateHz), nullptr, INT_FIELD(audioSyncMethod)},
  {"adrift_threshold", A::Value, Sc::Conversion,   R(0, 3600), nullptr, FLOAT_FIELD(audioDriftThreshold)},
  {"vglobal",        A::Value,  Sc::Output,        R(0, 3), nullptr, INT_FIELD(videoGlobalHeader)},
  {"copyts",         A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(copyTimestamps)},
  {"shortest",       A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(shortest)},
  {"dts_delta_threshold", A::Value, Sc::Conversion, R(0, 1e6), nullptr, FLOAT_FIELD(dtsDeltaThreshold)},
  {"programid",      A::Value,  Sc::Input,         R(0, kAnyCount), nullptr, INT_FIELD(programId)},
  {"b",              A::Value,  Sc::Output,        R(0, kMaxBitRateBps), &kVideoBitRate, BitRate},
  {"vb",             A::Value,  Sc::Output,        R(0, kMaxBitRateBps), nullptr, BitRate},
  {"vframes",        A::Value,  Sc::Output,        R(0, kAnyCount), nullptr, INT_FIELD(video.frameLimit)},
  {"r",              A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetFrameRate)},
  {"s",              A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetFrameSize)},
  {"aspect",         A::Value,  Sc::Output,        kAny, nullptr, SETTER(SetAspectRatio)},
  {"pix_fmt",        A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetPixelFormat)},
  {"croptop",        A::Value,  Sc::Output,        kAny, nullptr, INT_SETTER(SetCropTop)},
  {"cropbottom",     A::Value,  Sc::Output,        kAny, nullptr, INT_SETTER(SetCropBottom)},
  {"cropleft",       A::Value,  Sc::Output,        kAny, nullptr, INT_SETTER(SetCropLeft)},
  {"cropright",      A::Value,  Sc::Output,        kAny, nullptr, INT_SETTER(SetCropRight)},
  {"padtop",         A::Value,  Sc::InputOrOutput, R(0, kMaxPadPixels), nullptr, INT_SETTER(SetPadTop)},
  {"padbottom",      A::Value,  Sc::InputOrOutput, R(0, kMaxPadPixels), nullptr, INT_SETTER(SetPadBottom)},
  {"padleft",        A::Value,  Sc::InputOrOutput, R(0, kMaxPadPixels), nullptr, INT_SETTER(SetPadLeft)},
  {"padright",       A::Value,  Sc::InputOrOutput, R(0, kMaxPadPixels), nullptr, INT_SETTER(SetPadRight)},
  {"padcolor",       A::Value,  Sc::Output,        kAny, nullptr,
   [](E& e, const Row&, const S& v) { e.SetPadColor(static_cast<uint32_t>(StrToIntStrict(v))); }},
  {"intra",          A::Switch, Sc::Output,        kAny, nullptr, SWITCH_FIELD(intraOnly)},
  {"vn",             A::Switch, Sc::InputOrOutput, kAny, nullptr, SWITCH_FIELD(video.disable)},
  {"vdt",            A::Value,  Sc::Input,         R(AVDISCARD_NONE, AVDISCARD_ALL), nullptr, INT_FIELD(videoDiscard)},
  {"qscale",         A::Value,  Sc::Output,        kAny, nullptr,
   [](E& e, const Row&, const S& v) {
     // Checked by hand since the bounds exclude 0, which an inclusive R range cannot express; e.g.
     // "0" throws, "2.5" stores 2.5f.
     const double scale = StrToFloat(v);
     if (scale <= 0 || scale > 255) throw FFMpegException("qscale must be > 0.0 and <= 255");
     O(e).videoQScale = static_cast<float>(scale);
   }},
  {"rc_override",    A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(rcOverride)},
  {"vcodec",         A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetVideoCodec)},
  {"me_threshold",   A::Value,  Sc::Output,        R(0, kAnyCount), nullptr, INT_FIELD(meThreshold)},
  {"sameq",          A::Switch, Sc::Output,        kAny, nullptr, SWITCH_FIELD(sameQuality)},
  {"pass",           A::Value,  Sc::Output,        kAny, nullptr,
   [](E& e, const Row&, const S& v) {
     // Parsed strictly, so "1.0" throws as well.
     const int pass = StrToIntStrict(v);
     // The default 0 only comes from Reset; "0" given here throws.
     if (pass != 1 && pass != 2) throw FFMpegException("pass number can be only 1 or 2");
     O(e).pass = pass;
   }},
  {"passlogfile",    A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(passLogFilePrefix)},
  {"deinterlace",    A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(deinterlace)},
  {"psnr",           A::Switch, Sc::Output,        kAny, nullptr, SWITCH_FIELD(doPsnr)},
  {"vstats",         A::Switch, Sc::Conversion,    kAny, nullptr, VideoStats},
  {"vstats_file",    A::Value,  Sc::Conversion,    kAny, nullptr, VideoStats},
  {"vhook",          A::Value,  Sc::Conversion,    kAny, nullptr,
   [](E& e, const Row&, const S& v) { e.HandleVideoHook(v); }},
  {"intra_matrix",   A::Value,  Sc::Output,        R(1, 255), nullptr, Matrix},
  {"inter_matrix",   A::Value,  Sc::Output,        R(1, 255), nullptr, Matrix},
  {"top",            A::Value,  Sc::Output,        R(-1, 1), nullptr, INT_FIELD(topFieldFirst)},
  {"dc",             A::Value,  Sc::Output,        R(0, 24), nullptr, INT_FIELD(intraDcPrecision)},
  {"vtag",           A::Value,  Sc::Output,        kAny, nullptr, SETTER(SetVideoTag)},
  {"newvideo",       A::Switch, Sc::Output,        kAny, nullptr, NewStream},
  {"qphist",         A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(qpHistogram)},
  {"ab",             A::Value,  Sc::Output,        R(0, kMaxBitRateBps), nullptr, BitRate},
  {"aframes",        A::Value,  Sc::Output,        R(0, kAnyCount), nullptr, INT_FIELD(audio.frameLimit)},
  {"aq",             A::Value,  Sc::Output,        R(-99999, 255), nullptr, FLOAT_FIELD(audioQScale)},
  {"ar",             A::Value,  Sc::InputOrOutput, R(1, kMaxSampleRateHz), nullptr, INT_SETTER(SetAudioSampleRate)},
  {"ac",             A::Value,  Sc::InputOrOutput, R(1, kMaxChannels), nullptr, INT_SETTER(SetAudioChannels)},
  {"an",             A::Switch, Sc::InputOrOutput, kAny, nullptr, SWITCH_FIELD(audio.disable)},
  {"acodec",         A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetAudioCodec)},
  {"atag",           A::Value,  Sc::Output,        kAny, nullptr, SETTER(SetAudioTag)},
  {"vol",            A::Value,  Sc::Output,        R(0, kMaxVolume), nullptr, INT_SETTER(SetAudioVolume)},
  {"newaudio",       A::Switch, Sc::Output,        kAny, nullptr, NewStream},
  {"alang",          A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(audio.language)},
  {"sn",             A::Switch, Sc::InputOrOutput, kAny, nullptr, SWITCH_FIELD(subtitle.disable)},
  {"scodec",         A::Value,  Sc::InputOrOutput, kAny, nullptr, SETTER(SetSubtitleCodec)},
  {"newsubtitle",    A::Switch, Sc::Output,        kAny, nullptr, NewStream},
  {"slang",          A::Value,  Sc::Output,        kAny, nullptr, TEXT_FIELD(subtitle.language)},
  {"vc",             A::Value,  Sc::Input,         R(0, kAnyCount), nullptr, INT_FIELD(videoChannel)},
  {"tvstd",          A::Value,  Sc::Input,         kAny, nullptr, TEXT_FIELD(videoStandard)},
  {"isync",          A::Switch, Sc::Conversion,    kAny, nullptr, SWITCH_FIELD(inputSync)},
  {"muxdelay",       A::Value,  Sc::Output,        R(0, kMaxMuxSeconds), nullptr, FLOAT_SETTER(SetMuxDelay)},
  {"muxpreload",     A::Value,  Sc::Output,        R(0, kMaxMuxSeconds), nullptr, FLOAT_SETTER(SetMuxPreload)},
  {"absf",           A::Value,  Sc::Output,        kAny, nullptr, Unsupported},
  {"vbsf",           A::Value,  Sc::Output,        kAny, nullptr, Unsupported},
  {"sbsf",           A::Value,  Sc::Output,        kAny, nullptr, Unsupported},
  {"apre",           A::Value,  Sc::Output,        kAny, nullptr, Ignored},
  {"vpre",           A::Value,  Sc::Output,        kAny, nullptr, Ignored},
  {"spre",           A::Value,  Sc::Output,        kAny, nullptr, Ignored},
  // Names the libraries' tables take under another name.
  {"gop",            A::Value,  Sc::Output,        kAny, &kGop, nullptr},
  {"bt",             A::Value,  Sc::Output,        kAny, &kVideoTolerance, nullptr},
  {"flags",          A::Value,  Sc::InputOrOutput, kAny, &kScanOffset, nullptr},
  {"muxrate",        A::Value,  Sc::Output,        kAny, &kMuxRate, nullptr},
};
// clang-format on

}  // namespace

// A view of the whole table in dispatch order, for callers that walk the rows.
std::span<const OptionRow> OptionRows() { return kRows; }

// Linear, exact and case-sensitive search; null when no row has the name, e.g. "crf".
const OptionRow* FindOptionRow(std::string_view name) {
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                 [name](const OptionRow& r) { return name == r.name; });
  return row == std::end(kRows) ? nullptr : row;
}

// A name with no row counts as taking a value, as do Value rows; only Switch rows take none, e.g.
// "crf" takes one, "y" does not.
bool OptionTakesValue(std::string_view name) {
  const OptionRow* row = FindOptionRow(name);
  return row == nullptr || row->arity == OptionArity::Value;
}

namespace {
// Rows with no given range throw std::logic_error, not the FFMpegException of a bad option text,
// since the row is named by the calling code.
const OptionRange& RangeOf(std::string_view name) {
  const OptionRow* row = FindOptionRow(name);
  if (row == nullptr || !row->range.given)
    throw std::logic_error("option " + std::string(name) + " has no range");
  return row->range;
}
}  // namespace

// Checks a value against a row's range, naming `shownName` in the message, or the row's own name
// when that is empty; e.g. "ar" with 0 throws, since its range starts at 1.
int64_t InOptionRange(std::string_view name, int64_t value, const std::string& shownName) {
  const OptionRange& range = RangeOf(name);
  // The double bounds are cast to int64 for the integer comparison.
  return InRange(shownName.empty() ? std::string(name) : shownName, value,
                 static_cast<int64_t>(range.min), static_cast<int64_t>(range.max));
}

// The double form keeps the bounds as they are, e.g. "itsscale" allows 0 to 1e6.
double InOptionRange(std::string_view name, double value, const std::string& shownName) {
  const OptionRange& range = RangeOf(name);
  return InRange(shownName.empty() ? std::string(name) : shownName, value, range.min, range.max);
}
