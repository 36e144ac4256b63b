/*
 * Loads the five shared item lists into the model's size, rate and frame-rate boxes.
 */
#include "SharedItemLists.h"

void FillCommonLists(SettingsModel& model) {
  model.ComboVideoSize.SetItems(kSizes23);
  model.ComboVideoBitrate.SetItems(kVideoRates13);
  model.ComboVideoFramerate.SetItems(kFrameRates7);
  model.ComboAudioBitrate.SetItems(kAudioRates13);
  model.ComboSamplingRate.SetItems(kSampleRates8);
}
