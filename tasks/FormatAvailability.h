#pragma once
// Whether the loaded media libraries hold what each format needs: the encoders its output
// filler asks for with the format's own settings, and the muxer its extension picks.
// Decided once the libraries are loaded, so that a format they cannot write is refused
// up front instead of failing a conversion halfway.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "profiles/catalogue/FormatCatalogue.h"

struct MediaNeed {
  enum class Kind { VideoEncoder, AudioEncoder, Muxer };
  Kind kind;
  std::string name;  // the encoder as the engine is given it, or the extension (".webm")
  std::string what;  // for the reason: "AV1 encoder", "muxer for .webm files"
};

struct FormatAvailability {
  bool available = true;
  // Why not, for a tooltip or an error line: "needs the AV1 encoder libsvtav1, which the
  // installed media libraries lack".
  std::string reason;
};

// What `entry` asks of the libraries; nothing for a reserved row.
std::vector<MediaNeed> NeedsOf(const CatalogueEntry& entry);

using NeedCheck = std::function<bool(const MediaNeed&)>;

// The loaded libraries' answer: an encoder as the engine looks it up, a muxer as the
// engine picks it for a file name. Only once the libraries are loaded.
bool LoadedLibrariesHave(const MediaNeed& need);

FormatAvailability AvailabilityOf(const CatalogueEntry& entry,
                                  const NeedCheck& have = LoadedLibrariesHave);

// Every catalogue entry's availability, by number.
std::array<FormatAvailability, kCatalogueSize> CheckCatalogue(
    const NeedCheck& have = LoadedLibrariesHave);
