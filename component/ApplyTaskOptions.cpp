/*
 * Turns the task option records into engine calls. Output fields go through a fixed table of
 * steps, each reading one field and calling its setter, run in table order after ExtOptions, so
 * each named field overrides what ExtOptions set; the disc target is applied last. Many steps skip
 * zero, negative or empty values themselves; others pass the value on for the setter to ignore.
 */
#include "component/ApplyTaskOptions.h"

#include "component/ExtOptions.h"
#include "component/OptionTime.h"
#include "engine/Engine.h"

namespace {

using E = TCustomFFmpeg;
using O = TOutputOptions;
using OutputStep = void (*)(E&, const O&);

// Generic options are set by name with the value as decimal text.
void Generic(E& e, const char* name, int32_t value) {
  // Zero or negative means unset: PacketSize 0 sends nothing, while 188 sets "packetsize" to 188.
  if (value > 0) e.GenericOption(name, static_cast<int64_t>(value));
}

// A negative day count sets no timestamp, zero stands for the current moment, and any other count
// is converted to Unix seconds using the standard bias.
void ApplyTimestamp(E& e, double dayCount) {
  if (dayCount < 0) return;
  const double moment = dayCount == 0 ? NowAsDayCount() : dayCount;
  e.SetRecordingTimestampS(DayCountToUnixSeconds(moment, StandardBiasMinutes()));
}

// The record's fields in the order they are applied: a crop is checked against the frame
// size set just before it.
const OutputStep kOutputSteps[] = {
    [](E& e, const O& o) { e.SetOutputFormat(o.ForceFormat); },  // empty: no change
    [](E& e, const O& o) { Generic(e, "packetsize", o.PacketSize); },
    [](E& e, const O& o) { Generic(e, "muxrate", o.MuxRate); },
    [](E& e, const O& o) {
      if (o.MuxDelay > 0) e.SetMuxDelay(o.MuxDelay);
    },
    [](E& e, const O& o) {
      if (o.MuxPreload > 0) e.SetMuxPreload(o.MuxPreload);
    },
    [](E& e, const O& o) {
      if (!o.AudioCodec.empty()) e.SetAudioCodec(o.AudioCodec);
    },
    [](E& e, const O& o) {
      if (o.DisableAudio) e.SetAudioDisable(true);
    },
    [](E& e, const O& o) {
      if (o.AudioVolume >= 0) e.SetAudioVolume(o.AudioVolume);
    },
    [](E& e, const O& o) {
      if (o.AudioChannels > 0) e.SetAudioChannels(o.AudioChannels);
    },
    [](E& e, const O& o) {
      if (o.AudioSampleRate > 0) e.SetAudioSampleRate(o.AudioSampleRate);
    },
    [](E& e, const O& o) { Generic(e, "ab", o.AudioBitrate); },
    [](E& e, const O& o) { Generic(e, "abt", o.AudioBitrateTolerance); },
    [](E& e, const O& o) { e.SetAudioLanguage(o.AudioLanguage); },
    [](E& e, const O& o) { e.SetAudioSync(o.AudioSync); },
    [](E& e, const O& o) {
      if (!o.AudioTag.empty()) e.SetAudioTag(o.AudioTag);
    },
    [](E& e, const O& o) {
      if (!o.VideoCodec.empty()) e.SetVideoCodec(o.VideoCodec);
    },
    [](E& e, const O& o) {
      if (o.DisableVideo) e.SetVideoDisable(true);
    },
    [](E& e, const O& o) {
      // The rational rate is used only when both parts are positive: 30000/1001 gives
      // AVRational{30000, 1001}, while a zero denominator falls back to the text FrameRate.
      if (o.FrameRateNum > 0 && o.FrameRateDen > 0) {
        e.SetFrameRate(AVRational{o.FrameRateNum, o.FrameRateDen});
      } else {
        e.SetFrameRate(o.FrameRate);  // empty: no change
      }
    },
    [](E& e, const O& o) { e.SetFrameSize(o.FrameSize); },  // empty: no change
    [](E& e, const O& o) {
      if (!o.AspectRatio.empty()) e.SetAspectRatio(o.AspectRatio);
    },
    [](E& e, const O& o) { e.SetCropTop(o.CropTop); },  // negative: no change
    [](E& e, const O& o) { e.SetCropBottom(o.CropBottom); },
    [](E& e, const O& o) { e.SetCropLeft(o.CropLeft); },
    [](E& e, const O& o) { e.SetCropRight(o.CropRight); },
    [](E& e, const O& o) { e.SetPadTop(o.PadTop); },  // negative: no change
    [](E& e, const O& o) { e.SetPadBottom(o.PadBottom); },
    [](E& e, const O& o) { e.SetPadLeft(o.PadLeft); },
    [](E& e, const O& o) { e.SetPadRight(o.PadRight); },
    [](E& e, const O& o) { e.SetPadColor(PadColorRgb(o.PadColor)); },
    [](E& e, const O& o) { Generic(e, "gop", o.GOPSize); },
    [](E& e, const O& o) { Generic(e, "vb", o.VideoBitrate); },
    [](E& e, const O& o) { Generic(e, "maxrate", o.MaxRate); },
    [](E& e, const O& o) { Generic(e, "minrate", o.MinRate); },
    [](E& e, const O& o) { Generic(e, "bt", o.BitrateTolerance); },
    [](E& e, const O& o) { Generic(e, "bufsize", o.BufSize); },
    [](E& e, const O& o) { e.SetVideoSync(o.VideoSync); },
    [](E& e, const O& o) {
      if (!o.VideoTag.empty()) e.SetVideoTag(o.VideoTag);
    },
    [](E& e, const O& o) {
      if (o.DisableSubtitle) e.SetSubtitleDisable(true);
    },
    [](E& e, const O& o) { e.SetSubtitleLanguage(o.SubtitleLanguage); },
    [](E& e, const O& o) { e.SetCopyTimestamps(o.CopyTS); },
    [](E& e, const O& o) { e.SetRecordingTimeMs(o.RecordingTime); },  // not positive: no change
    [](E& e, const O& o) { ApplyTimestamp(e, o.Timestamp); },
    [](E& e, const O& o) { e.SetYear(o.Year); },  // not positive: no change
    [](E& e, const O& o) { e.SetTrack(o.Track); },
    [](E& e, const O& o) { e.SetTitle(BlockText(o.Title)); },  // empty: no change
    [](E& e, const O& o) { e.SetAuthor(BlockText(o.Author)); },
    [](E& e, const O& o) { e.SetCopyright(BlockText(o.Copyright)); },
    [](E& e, const O& o) { e.SetComment(BlockText(o.Comment)); },
    [](E& e, const O& o) { e.SetAlbum(BlockText(o.Album)); },
    [](E& e, const O& o) { e.SetGenre(BlockText(o.Genre)); },
};

// Indexed by Target. Slot 0 is null because only targets 1 to 3 are ever looked up.
const char* const kTargetNames[] = {nullptr, "vcd", "svcd", "dvd"};

// 1 gives "pal", 2 gives "ntsc", and any other value, including 0 or a negative, gives "auto".
const char* NormName(int32_t standard) {
  return standard == 1 ? "pal" : standard == 2 ? "ntsc" : "auto";
}

}  // namespace

// ExtOptions go first here too, so the forced format, start time and program id override any value
// ExtOptions gave them.
void ApplyInputOptions(TCustomFFmpeg& engine, const TInputOptions& options) {
  ApplyExtOptions(engine, options.ExtOptions);
  engine.SetInputFormat(options.ForceFormat);  // empty: probed
  // StartTime is in milliseconds and is converted to microseconds; only a positive result is
  // applied, so 0 leaves the start unchanged.
  if (const int64_t startUs = MsToUs(options.StartTime); startUs > 0)
    engine.SetStartTimeUs(startUs);
  // A negative ProgramID selects no program.
  if (options.ProgramID >= 0) engine.SetProgramId(options.ProgramID);
}

void ApplyOutputOptions(TCustomFFmpeg& engine, const TOutputOptions& options) {
  // An empty ExtOptions text is skipped, so nothing is set before the table runs.
  if (!options.ExtOptions.empty()) ApplyExtOptions(engine, options.ExtOptions);
  for (OutputStep step : kOutputSteps) step(engine, options);
  // A Target outside 1 to 3 applies no disc target. The default standard is "pal" only when
  // DefaultTVStandard is 1, otherwise "ntsc". For example, Target 3 with TVStandard 2 calls
  // ApplyTarget("dvd", "ntsc", ...).
  if (options.Target >= 1 && options.Target <= 3) {
    engine.ApplyTarget(kTargetNames[options.Target], NormName(options.TVStandard),
                       options.DefaultTVStandard == 1 ? "pal" : "ntsc");
  }
}
