#include "tasks/FilesAtOnce.h"

#include <exception>

#include "engine/Engine.h"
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
  return VideoEncoderFillsTheCores(options.VideoCodec);
}

int FilesAtOnce(const ConversionSettings& settings) {
  if (settings.FilesAtOnce != kAutomaticFilesAtOnce) return settings.FilesAtOnce;
  return EncoderFillsTheCores(settings.model) ? 1 : MachineCores();
}
