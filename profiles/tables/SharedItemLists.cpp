/*
 * Puts the shared size, bitrate, frame-rate and sample-rate lists into the five matching
 * SettingsModel combo boxes.
 */
#include "profiles/tables/SharedItemLists.h"

void FillCommonLists(SettingsModel& model) {
  model.ComboVideoSize.SetItems(kCommonSizes);
  model.ComboVideoBitrate.SetItems(kCommonVideoRates);
  model.ComboVideoFramerate.SetItems(kCommonFrameRates);
  model.ComboAudioBitrate.SetItems(kCommonAudioRates);
  model.ComboSamplingRate.SetItems(kCommonSampleRates);
}
