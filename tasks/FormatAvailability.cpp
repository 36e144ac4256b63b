/*
 * Lists what each catalogue entry requires from the media libraries and tests each need through a
 * predicate. Callers can pass their own check in place of LoadedLibrariesHave. The first unmet
 * need decides the format's reason.
 */
#include "tasks/FormatAvailability.h"

#include "base/Text.h"
#include "engine/Engine.h"
#include "media/FormatLibrary.h"

std::vector<MediaNeed> NeedsOf(const CatalogueEntry& entry) {
  if (!HasSettingTable(entry)) return {};
  std::vector<MediaNeed> needs;
  const auto add = [&needs](MediaNeed::Kind kind, const EncoderNeed& need) {
    if (!need.encoder.empty())
      needs.push_back({kind, std::string(need.encoder), std::string(need.shown) + " encoder"});
  };
  add(MediaNeed::Kind::VideoEncoder, entry.video);
  add(MediaNeed::Kind::AudioEncoder, entry.audio);
  const std::string extension = "." + AsciiLower(entry.extension);
  // Every entry with a table needs a muxer, named by its lowered extension with the dot, e.g.
  // ".webm".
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
      // The muxer is guessed from a file name built from the extension, such as "output.webm", as
      // for a real output.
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
  // Slots are indexed by each entry's number; a slot that no entry names keeps the default,
  // available.
  for (const CatalogueEntry& entry : kCatalogue)
    availability[entry.number] = AvailabilityOf(entry, have);
  return availability;
}
