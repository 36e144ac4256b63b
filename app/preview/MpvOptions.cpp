#include "app/preview/MpvOptions.h"

#include <utility>

namespace {

// Outputs tried in order; "null" always opens, so a machine without sound plays on.
constexpr const char* kAudioOutputs = "pipewire,pulse,alsa,null";

constexpr std::pair<const char*, const char*> kOptions[] = {
    {"config", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"idle", "yes"},
    {"ao", kAudioOutputs},
    {"audio-fallback-to-null", "yes"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
};

}  // namespace

void SetCommonPlayerOptions(mpv_handle* player) {
  for (const auto& [name, value] : kOptions) mpv_set_option_string(player, name, value);
}
