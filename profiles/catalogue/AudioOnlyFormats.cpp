/*
 * Decides whether a format is audio-only by exact caption match against a fixed list, and enables
 * or disables three video boxes to match. The list's eleven captions are the catalogue entries
 * marked kSoundOnly, so a sound-only format added there needs its caption added here too.
 */
#include "profiles/catalogue/AudioOnlyFormats.h"

#include <algorithm>
#include <array>

namespace {

// ASF and BlackBerry AMR are not audio-only here: their video boxes stay enabled.
constexpr std::array<std::string_view, 11> kAudioOnlyCaptions{
    "AU - SUN Audio (*.au)",
    "M4A - Mpeg4 Audio File (*.m4a)",
    "OGG - Ogg Vorbis Audio (*.ogg)",
    "RA - Real Audio (*.ra)",
    "WAV - Waveform Audio (*.wav)",
    "WMA - Windows Media Audio (*.wma)",
    "MP2 - Mpeg Layer2 Audio (*.mp2)",
    "AAC - Advance Audio Coding (*.aac)",
    "MP3 - Mpeg Layer3 Audio (*.mp3)",
    "OPUS - Opus Audio (*.opus)",
    "FLAC - Free Lossless Audio (*.flac)",
};

}  // namespace

// Linear, whole-string, case-sensitive comparison: a caption with other case or extra blanks
// counts as video.
bool IsAudioOnlyCaption(std::string_view caption) {
  return std::find(kAudioOnlyCaptions.begin(), kAudioOnlyCaptions.end(), caption) !=
         kAudioOnlyCaptions.end();
}

void ApplyAudioOnlyControls(SettingsModel& model) {
  // Empty or unknown box text is not in the list, so the video boxes end up enabled.
  const bool video = !IsAudioOnlyCaption(model.ComboOutputFormat.Text());
  model.ComboVideoQuality.SetEnabled(video);
  model.ComboVideoSize.SetEnabled(video);
  model.ComboVideoFramerate.SetEnabled(video);
}
