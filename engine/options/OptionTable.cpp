// Options by name: the dispatch table and Handle option.

#include <cstring>
#include <limits>

#include "engine/files/StreamChecks.h"
#include "engine/object/FFmpeg.h"
#include "engine/options/OptionParsing.h"

using Handler = void (*)(TCustomFFmpeg& engine, const std::string& name, const std::string& value);

struct OptionEntry {
  const char* name;
  Handler handler;
};

// The table, in dispatch order: the first entry whose name equals the option's wins.
struct OptionTable {
  using E = TCustomFFmpeg;
  using S = std::string;

  static EngineOptions& O(E& e) { return e.Options(); }

  static void Ignored(E& e, const S& n, const S&) { e.HandleIgnored(n); }
  static void Unsupported(E&, const S& n, const S&) {
    throw FFMpegException("TODO: option - " + n);
  }

  static const std::vector<OptionEntry>& Entries();
};

// Numbers outside the range a run can take are refused with a message.
#define INT_OPTION(field, min, max) \
  [](E& e, const S& n, const S& v) { O(e).field = InRange(n, StrToIntStrict(v), min, max); }
#define FLOAT_OPTION(field, min, max)                                                    \
  [](E& e, const S& n, const S& v) {                                                     \
    O(e).field = static_cast<decltype(O(e).field)>(InRange(n, StrToFloat(v), min, max)); \
  }
#define SWITCH_OPTION(field) [](E& e, const S&, const S&) { O(e).field = 1; }
#define TEXT_OPTION(field) [](E& e, const S&, const S& v) { O(e).field = v; }
#define SETTER(call) [](E& e, const S&, const S& v) { e.call(v); }
#define INT_SETTER(call) [](E& e, const S&, const S& v) { e.call(StrToIntStrict(v)); }
#define FLOAT_SETTER(call) \
  [](E& e, const S&, const S& v) { e.call(static_cast<float>(StrToFloat(v))); }

constexpr int kAnyCount = std::numeric_limits<int>::max();

const std::vector<OptionEntry>& OptionTable::Entries() {
  static const std::vector<OptionEntry> table = {
      {"L", Ignored},
      {"h", Ignored},
      {"version", Ignored},
      {"formats", Ignored},
      {"f", SETTER(SetFormat)},
      {"i", Ignored},
      {"y", Ignored},
      {"n", SWITCH_OPTION(neverReplace)},
      {"map", [](E& e, const S&, const S& v) { e.HandleMap(v); }},
      {"map_meta_data", [](E& e, const S&, const S& v) { e.HandleMetaDataMap(v); }},
      {"t", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"fs", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"ss", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"itsoffset", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"itsscale", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"title", TEXT_OPTION(title)},
      {"timestamp", [](E& e, const S& n, const S& v) { e.HandleTime(n, v); }},
      {"author", TEXT_OPTION(author)},
      {"copyright", TEXT_OPTION(copyright)},
      {"comment", TEXT_OPTION(comment)},
      {"genre", TEXT_OPTION(genre)},
      {"album", TEXT_OPTION(album)},
      {"dframes", INT_OPTION(dataFrameLimit, 0, kAnyCount)},
      {"benchmark", Ignored},
      {"dump", SWITCH_OPTION(doPacketDump)},
      {"hex", SWITCH_OPTION(doHexDump)},
      {"re", SWITCH_OPTION(rateEmulation)},
      {"loop_input", SWITCH_OPTION(loopInput)},
      {"loop_output", INT_OPTION(loopOutput, -1, kAnyCount)},
      {"v", INT_SETTER(SetLogLevel)},
      {"target", [](E& e, const S&, const S& v) { e.HandleTarget(v); }},
      {"threads", Unsupported},
      {"vsync", INT_OPTION(videoSyncMethod, -1, 2)},
      {"async", INT_OPTION(audioSyncMethod, 0, kMaxSampleRateHz)},
      {"adrift_threshold", FLOAT_OPTION(audioDriftThreshold, 0.0, 3600.0)},
      {"vglobal", INT_OPTION(videoGlobalHeader, 0, 3)},
      {"copyts", SWITCH_OPTION(copyTimestamps)},
      {"shortest", SWITCH_OPTION(shortest)},
      {"dts_delta_threshold", FLOAT_OPTION(dtsDeltaThreshold, 0.0, 1e6)},
      {"programid", INT_OPTION(programId, 0, kAnyCount)},
      {"b", [](E& e, const S& n, const S& v) { e.HandleBitRate(n, v); }},
      {"vb", [](E& e, const S& n, const S& v) { e.HandleBitRate(n, v); }},
      {"vframes", INT_OPTION(videoFrameLimit, 0, kAnyCount)},
      {"r", SETTER(SetFrameRate)},
      {"s", SETTER(SetFrameSize)},
      {"aspect", SETTER(SetAspectRatio)},
      {"pix_fmt", SETTER(SetPixelFormat)},
      {"croptop", INT_SETTER(SetCropTop)},
      {"cropbottom", INT_SETTER(SetCropBottom)},
      {"cropleft", INT_SETTER(SetCropLeft)},
      {"cropright", INT_SETTER(SetCropRight)},
      {"padtop", INT_SETTER(SetPadTop)},
      {"padbottom", INT_SETTER(SetPadBottom)},
      {"padleft", INT_SETTER(SetPadLeft)},
      {"padright", INT_SETTER(SetPadRight)},
      {"padcolor",
       [](E& e, const S&, const S& v) { e.SetPadColor(static_cast<uint32_t>(StrToIntStrict(v))); }},
      {"intra", SWITCH_OPTION(intraOnly)},
      {"vn", SWITCH_OPTION(videoDisable)},
      {"vdt", INT_OPTION(videoDiscard, AVDISCARD_NONE, AVDISCARD_ALL)},
      {"qscale",
       [](E& e, const S&, const S& v) {
         const double scale = StrToFloat(v);
         if (scale <= 0 || scale > 255) throw FFMpegException("qscale must be > 0.0 and <= 255");
         O(e).videoQScale = static_cast<float>(scale);
       }},
      {"rc_override", TEXT_OPTION(rcOverride)},
      {"vcodec", SETTER(SetVideoCodec)},
      {"me_threshold", INT_OPTION(meThreshold, 0, kAnyCount)},
      {"sameq", SWITCH_OPTION(sameQuality)},
      {"pass",
       [](E& e, const S&, const S& v) {
         const int pass = StrToIntStrict(v);
         if (pass != 1 && pass != 2) throw FFMpegException("pass number can be only 1 or 2");
         O(e).pass = pass;
       }},
      {"passlogfile", TEXT_OPTION(passLogFilePrefix)},
      {"deinterlace", SWITCH_OPTION(deinterlace)},
      {"psnr", SWITCH_OPTION(doPsnr)},
      {"vstats", [](E& e, const S& n, const S& v) { e.HandleVideoStats(n, v); }},
      {"vstats_file", [](E& e, const S& n, const S& v) { e.HandleVideoStats(n, v); }},
      {"vhook", [](E& e, const S&, const S& v) { e.HandleVideoHook(v); }},
      {"intra_matrix", [](E& e, const S& n, const S& v) { e.HandleMatrix(n, v); }},
      {"inter_matrix", [](E& e, const S& n, const S& v) { e.HandleMatrix(n, v); }},
      {"top", INT_OPTION(topFieldFirst, -1, 1)},
      {"dc", INT_OPTION(intraDcPrecision, 0, 24)},
      {"vtag", SETTER(SetVideoTag)},
      {"newvideo", [](E& e, const S& n, const S&) { e.HandleNewStream(n); }},
      {"qphist", SWITCH_OPTION(qpHistogram)},
      {"ab", [](E& e, const S& n, const S& v) { e.HandleBitRate(n, v); }},
      {"aframes", INT_OPTION(audioFrameLimit, 0, kAnyCount)},
      {"aq", FLOAT_OPTION(audioQScale, -99999.0, 255.0)},
      {"ar", INT_SETTER(SetAudioSampleRate)},
      {"ac", INT_SETTER(SetAudioChannels)},
      {"an", SWITCH_OPTION(audioDisable)},
      {"acodec", SETTER(SetAudioCodec)},
      {"atag", SETTER(SetAudioTag)},
      {"vol", INT_SETTER(SetAudioVolume)},
      {"newaudio", [](E& e, const S& n, const S&) { e.HandleNewStream(n); }},
      {"alang", TEXT_OPTION(audioLanguage)},
      {"sn", SWITCH_OPTION(subtitleDisable)},
      {"scodec", SETTER(SetSubtitleCodec)},
      {"newsubtitle", [](E& e, const S& n, const S&) { e.HandleNewStream(n); }},
      {"slang", TEXT_OPTION(subtitleLanguage)},
      {"vc", INT_OPTION(videoChannel, 0, kAnyCount)},
      {"tvstd", TEXT_OPTION(videoStandard)},
      {"isync", SWITCH_OPTION(inputSync)},
      {"muxdelay", FLOAT_SETTER(SetMuxDelay)},
      {"muxpreload", FLOAT_SETTER(SetMuxPreload)},
      {"absf", Unsupported},
      {"vbsf", Unsupported},
      {"sbsf", Unsupported},
      {"apre", Ignored},
      {"vpre", Ignored},
      {"spre", Ignored},
  };
  return table;
}

bool TCustomFFmpeg::HandleOption(const std::string& name, const std::string& value) {
  for (const OptionEntry& entry : OptionTable::Entries()) {
    if (name == entry.name) {
      entry.handler(*this, name, value);
      return true;
    }
  }
  return GenericOption(name, value);
}

void TCustomFFmpeg::HandleIgnored(const std::string& name) {
  if (onLog) Log(1, "Do nothing: option - " + name);
}
