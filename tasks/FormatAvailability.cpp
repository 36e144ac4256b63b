#include "tasks/FormatAvailability.h"

#include "base/Text.h"
#include "engine/Engine.h"
#include "media/FormatLibrary.h"
#include "profiles/FormatList.h"
#include "tasks/OutputFillers.h"

std::vector<MediaNeed> NeedsOf(const CatalogueEntry& entry) {
  if (!HasSettingTable(entry)) return {};
  // The format chosen as in a fresh window, with its own settings.
  SettingsModel model;
  model.ComboOutputFormat.SetItems(std::array{entry.caption});
  model.ComboOutputFormat.SelectRow(0);
  SelectFormat(model);
  TOutputOptions options;
  FillOutputOptions(model, options);

  std::vector<MediaNeed> needs;
  if (!options.VideoCodec.empty() && !options.DisableVideo)
    needs.push_back({MediaNeed::Kind::VideoEncoder, options.VideoCodec,
                     model.ComboVideoCodec.Text() + " encoder"});
  if (!options.AudioCodec.empty() && !options.DisableAudio)
    needs.push_back({MediaNeed::Kind::AudioEncoder, options.AudioCodec,
                     model.ComboAudioCodec.Text() + " encoder"});
  const std::string extension = "." + AsciiLower(entry.extension);
  needs.push_back({MediaNeed::Kind::Muxer, extension, "muxer for " + extension + " files"});
  return needs;
}

bool LoadedLibrariesHave(const MediaNeed& need) {
  CodecChoice choice;
  std::string error;
  switch (need.kind) {
    case MediaNeed::Kind::VideoEncoder:
      return FindCodecByName(need.name, AVMEDIA_TYPE_VIDEO, true, choice, error);
    case MediaNeed::Kind::AudioEncoder:
      return FindCodecByName(need.name, AVMEDIA_TYPE_AUDIO, true, choice, error);
    case MediaNeed::Kind::Muxer:
      return lavf.av_guess_format(nullptr, ("output" + need.name).c_str(), nullptr) != nullptr;
  }
  return false;
}

FormatAvailability AvailabilityOf(const CatalogueEntry& entry, const NeedCheck& have) {
  for (const MediaNeed& need : NeedsOf(entry)) {
    if (have(need)) continue;
    const std::string named =
        need.kind == MediaNeed::Kind::Muxer ? need.what : need.what + " " + need.name;
    return {false, "needs the " + named + ", which the installed media libraries lack"};
  }
  return {};
}

std::array<FormatAvailability, kCatalogueSize> CheckCatalogue(const NeedCheck& have) {
  std::array<FormatAvailability, kCatalogueSize> availability;
  for (const CatalogueEntry& entry : kCatalogue)
    availability[entry.number] = AvailabilityOf(entry, have);
  return availability;
}
