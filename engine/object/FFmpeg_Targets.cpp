// TCustomFFmpeg's disc and tape targets: fixed option bundles, in a PAL, NTSC or film
// flavour.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/FrameRates.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "engine/files/EngineFiles.h"
#include "engine/options/EngineOptions.h"

namespace {

// These values index kRateOfNorm, so the two must stay in the same order: PAL gives 25, NTSC
// 30000/1001 and film 24000/1001.
enum Norm { kPal = 0, kNtsc = 1, kFilm = 2 };

const char* const kRateOfNorm[] = {"25", "30000/1001", "24000/1001"};

// One step of a target: what it sets, and its value for PAL and for the other norms.
enum class Step {
  VideoCodec,
  AudioCodec,
  Format,
  Size,
  PixelFormat,
  Rate,
  Generic,
  SampleRate,
  Channels,
  ChannelsAtLeastStereo,
  MuxPreload,
  AspectWhenUnset,
};

// name is read only by Generic steps, and Rate and ChannelsAtLeastStereo read neither value. Every
// norm but PAL takes other, and falls back to pal when other is null.
struct TargetStep {
  Step step;
  const char* name;  // of a generic option
  const char* pal;
  const char* other;  // nullptr: as for PAL
};

struct Target {
  const char* name;
  std::vector<TargetStep> steps;
};

// Built once on first call and looked up by exact name. A target's steps run in the listed order,
// so a later step sees what earlier ones set.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"vcd",
       {{Step::VideoCodec, nullptr, "mpeg1video", nullptr},
        {Step::AudioCodec, nullptr, "mp2", nullptr},
        {Step::Format, nullptr, "vcd", nullptr},
        {Step::Size, nullptr, "352x288", "352x240"},
        {Step::Rate, nullptr, nullptr, nullptr},
        {Step::Generic, "gop", "15", "18"},
        {Step::Generic, "b", "1150000", nullptr},
        {Step::Generic, "maxrate", "1150000", nullptr},
        {Step::Generic, "minrate", "1150000", nullptr},
        {Step::Generic, "bufsize", "327680", nullptr},
        {Step::Generic, "ab", "224000", nullptr},
        {Step::SampleRate, nullptr, "44100", nullptr},
        {Step::Channels, nullptr, "2", nullptr},
        {Step::Generic, "packetsize", "2324", nullptr},
        {Step::Generic, "muxrate", "1411200", nullptr},
        {Step::MuxPreload, nullptr, "0.44", nullptr},
        {Step::AspectWhenUnset, nullptr, "4:3", nullptr}}},
      {"svcd",
       {{Step::VideoCodec, nullptr, "mpeg2video", nullptr},
        {Step::AudioCodec, nullptr, "mp2", nullptr},
        {Step::Format, nullptr, "svcd", nullptr},
        {Step::Size, nullptr, "480x576", "480x480"},
        {Step::Rate, nullptr, nullptr, nullptr},
        {Step::Generic, "gop", "15", "18"},
        {Step::Generic, "b", "2040000", nullptr},
        {Step::Generic, "maxrate", "2516000", nullptr},
        {Step::Generic, "minrate", "0", nullptr},
        {Step::Generic, "bufsize", "1835008", nullptr},
        {Step::Generic, "flags", "+SCAN_OFFSET", nullptr},
        {Step::Generic, "ab", "224000", nullptr},
        {Step::SampleRate, nullptr, "44100", nullptr},
        {Step::Generic, "packetsize", "2324", nullptr},
        {Step::ChannelsAtLeastStereo, nullptr, nullptr, nullptr},
        {Step::AspectWhenUnset, nullptr, "4:3", nullptr}}},
      {"dvd",
       {{Step::VideoCodec, nullptr, "mpeg2video", nullptr},
        {Step::AudioCodec, nullptr, "ac3", nullptr},
        {Step::Format, nullptr, "dvd", nullptr},
        {Step::Size, nullptr, "720x576", "720x480"},
        {Step::Rate, nullptr, nullptr, nullptr},
        {Step::Generic, "gop", "15", "18"},
        {Step::Generic, "b", "6000000", nullptr},
        {Step::Generic, "maxrate", "9000000", nullptr},
        {Step::Generic, "minrate", "0", nullptr},
        {Step::Generic, "bufsize", "1835008", nullptr},
        {Step::Generic, "packetsize", "2048", nullptr},
        {Step::Generic, "muxrate", "10080000", nullptr},
        {Step::Generic, "ab", "448000", nullptr},
        {Step::SampleRate, nullptr, "48000", nullptr},
        {Step::ChannelsAtLeastStereo, nullptr, nullptr, nullptr},
        {Step::AspectWhenUnset, nullptr, "16:9", nullptr}}},
      {"dv",
       {{Step::Format, nullptr, "dv", nullptr},
        {Step::Size, nullptr, "720x576", "720x480"},
        {Step::PixelFormat, nullptr, "yuv420p", "yuv411p"},
        {Step::Rate, nullptr, nullptr, nullptr},
        {Step::SampleRate, nullptr, "48000", nullptr},
        {Step::Channels, nullptr, "2", nullptr}}},
      {"dv50",
       {{Step::Format, nullptr, "dv", nullptr},
        {Step::Size, nullptr, "720x576", "720x480"},
        {Step::PixelFormat, nullptr, "yuv422p", nullptr},
        {Step::Rate, nullptr, nullptr, nullptr},
        {Step::SampleRate, nullptr, "48000", nullptr},
        {Step::Channels, nullptr, "2", nullptr}}},
  };
  return targets;
}

// The norm a rate names, or -1 for a rate of neither standard.
int NormOfRate(AVRational rate) {
  const std::optional<TvStandard> standard = StandardNamedBy({rate.num, rate.den});
  if (!standard) return -1;
  // Any named standard other than PAL maps to NTSC, so film is never derived from a rate.
  return *standard == TvStandard::Pal ? kPal : kNtsc;
}

}  // namespace

// A case-sensitive leading "pal-", "ntsc-" or "film-" picks the norm and is cut off, so "ntsc-dvd"
// applies "dvd" as NTSC. Without a prefix the norm is "auto" and is derived from rates, with NTSC
// as the last resort.
void TCustomFFmpeg::HandleTarget(const std::string& value) {
  const std::string text = Trim(value);
  struct Prefix {
    const char* prefix;
    const char* norm;
  };
  for (const Prefix& p :
       {Prefix{"pal-", "pal"}, Prefix{"ntsc-", "ntsc"}, Prefix{"film-", "film"}}) {
    if (text.starts_with(p.prefix)) {
      ApplyTarget(text.substr(std::strlen(p.prefix)), p.norm, "ntsc");
      return;
    }
  }
  ApplyTarget(text, "auto", "ntsc");
}

void TCustomFFmpeg::ApplyTarget(const std::string& name, const std::string& normText,
                                const std::string& fallbackNorm) {
  int norm;
  if (normText == "pal") {
    norm = kPal;
  } else if (normText == "ntsc") {
    norm = kNtsc;
  } else if (normText == "film") {
    norm = kFilm;
  } else {
    // A zero denominator throws before any target option is set; a usable rate of the option state
    // is tried before any input's.
    if (options_.frameRate.den == 0) throw FFMpegException("frame_rate is invalid.");
    norm = NormOfRate(options_.frameRate);
    // Both loops stop at the first video stream, over all inputs in order, whose rate names a
    // standard. r_frame_rate is preferred unless its numerator is zero.
    for (size_t i = 0; norm < 0 && i < inputFiles_.size(); ++i) {
      const AVFormatContext* input = inputFiles_[i].Context();
      for (unsigned s = 0; norm < 0 && s < input->nb_streams; ++s) {
        const AVStream* stream = input->streams[s];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        // The stream's frame duration, as a codec time base would give it.
        const AVRational rate =
            stream->r_frame_rate.num != 0 ? stream->r_frame_rate : stream->avg_frame_rate;
        norm = NormOfRate(rate);
      }
    }
    // Any fallback text other than "film" or "ntsc" means PAL.
    if (norm < 0) norm = fallbackNorm == "film" ? kFilm : fallbackNorm == "ntsc" ? kNtsc : kPal;
    if (options_.verbosity > 0 && onLog) {
      // Only PAL is tested here, so a film fallback is logged as NTSC.
      Log(1, Format("Assuming %s for target.", norm == kPal ? "PAL" : "NTSC"));
    }
  }

  const Target* target = nullptr;
  for (const Target& t : Targets()) {
    if (name == t.name) {
      target = &t;
      break;
    }
  }
  // An unknown name throws only after the norm is settled, and before any step runs.
  if (target == nullptr) throw FFMpegException("Unknown target type");

  for (const TargetStep& s : target->steps) {
    // Film counts as non-PAL: "vcd" under film gets 352x240 and gop 18, while under PAL it gets
    // 352x288 and gop 15. A step with a null other gives its pal value under every norm.
    const char* value = norm == kPal || s.other == nullptr ? s.pal : s.other;
    switch (s.step) {
      case Step::VideoCodec:
        SetVideoCodec(value);
        break;
      case Step::AudioCodec:
        SetAudioCodec(value);
        break;
      case Step::Format:
        SetOutputFormat(value);
        break;
      case Step::Size:
        SetFrameSize(value);
        break;
      case Step::PixelFormat:
        SetPixelFormat(value);
        break;
      case Step::Rate:
        // The table's values are not used; the rate follows the norm, so "film-dvd" gets 720x480
        // at 24000/1001.
        SetFrameRate(kRateOfNorm[norm]);
        break;
      case Step::Generic:
        GenericOption(s.name, value);
        break;
      case Step::SampleRate:
        // The table text is always a plain integer, so atoi reads it whole.
        options_.audioSampleRate = std::atoi(value);
        break;
      case Step::Channels:
        options_.audioChannels = std::atoi(value);
        break;
      case Step::ChannelsAtLeastStereo:
        // Only mono is raised to stereo; any other count, zero included, stays as it is.
        if (options_.audioChannels == 1) options_.audioChannels = 2;
        break;
      case Step::MuxPreload:
        options_.muxPreloadS = static_cast<float>(StrToFloat(value));
        break;
      case Step::AspectWhenUnset:
        // An aspect ratio already set by the user is kept, and the target's ratio fills in only a
        // zero.
        if (options_.frameAspectRatio == 0) SetAspectRatio(value);
        break;
    }
  }
}
