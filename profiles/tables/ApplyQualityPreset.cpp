#include "profiles/tables/ApplyQualityPreset.h"

#include <string>

#include "profiles/tables/QualityPresets.h"

namespace {

// Selects the last item equal to `text`; without one the selection stays.
void SelectLastEqual(ComboBox& box, const std::string& text) {
  for (int row = 0; row < box.Count(); ++row) {
    if (box.Items()[row] == text) box.SelectRow(row);
  }
}

bool ValidLevel(int row) { return row >= 0 && row < kQualityLevels; }

}  // namespace

void ApplyQualityPreset(SettingsModel& model) {
  const QualityPreset* preset = FindQualityPreset(model.ComboOutputFormat.Text());
  if (preset == nullptr) return;

  const int videoLevel = model.ComboVideoQuality.SelectedRow();
  if (ValidLevel(videoLevel)) {
    SelectLastEqual(model.ComboVideoBitrate, std::string(preset->videoKbps[videoLevel]) + " Kbps");
  }

  const int audioLevel = model.ComboAudioQuality.SelectedRow();
  if (ValidLevel(audioLevel)) {
    // The AMR lists are in bits per second; the box's current text tells which unit it uses.
    const bool kbps = model.ComboAudioBitrate.Text().find("Kbps") != std::string::npos;
    SelectLastEqual(model.ComboAudioBitrate,
                    std::string(preset->audio[audioLevel]) + (kbps ? " Kbps" : " bps"));
  }
}
