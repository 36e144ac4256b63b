#include "tasks/FilesAtOnce.h"

#include <exception>

#include "engine/codecs/CodecLookup.h"
#include "engine/codecs/CodecThreads.h"
#include "tasks/OutputFillers.h"

bool EncoderFillsTheCores(const SettingsModel& model) {
  TOutputOptions options;
  try {
    FillOutputOptions(model, options);
  } catch (const std::exception&) {
    // The run fails its entries anyway; one at a time tells of each in turn.
    return true;
  }
  if (options.DisableVideo || options.VideoCodec.empty()) return false;
  CodecChoice choice;
  std::string error;
  if (!FindCodecByName(options.VideoCodec, AVMEDIA_TYPE_VIDEO, true, choice, error) ||
      choice.codec == nullptr)
    return false;
  return (choice.codec->capabilities & (AV_CODEC_CAP_OTHER_THREADS | AV_CODEC_CAP_FRAME_THREADS)) !=
         0;
}

int FilesAtOnce(const ConversionSettings& settings) {
  if (settings.FilesAtOnce != kAutomaticFilesAtOnce) return settings.FilesAtOnce;
  return EncoderFillsTheCores(settings.model) ? 1 : MachineCores();
}
