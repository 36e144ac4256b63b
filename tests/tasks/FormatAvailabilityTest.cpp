// Whether the loaded media libraries can write each format, decided before any conversion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/MediaLibraries.h"
#include "profiles/catalogue/FormatList.h"
#include "tasks/FormatAvailability.h"
#include "tasks/OutputFillers.h"

namespace {

using Kind = MediaNeed::Kind;

// Turns each need into "what name", the shape in which the expectations below are written.
std::vector<std::string> Described(const std::vector<MediaNeed>& needs) {
  std::vector<std::string> texts;
  for (const MediaNeed& need : needs) texts.push_back(need.what + " " + need.name);
  return texts;
}

// NeedsOf lists the video encoder, then the audio encoder, then the muxer named by its extension.
// It leaves out the video encoder for an audio-only format.
TEST(FormatAvailability, AFormatNeedsWhatItsOwnSettingsUse) {
  const struct {
    const char* shortName;
    std::vector<std::string> needs;
  } cases[] = {
      {"mp4-h264", {"H264 encoder libx264", "AAC encoder aac", "muxer for .mp4 files .mp4"}},
      {"webm-av1",
       {"AV1 encoder libsvtav1", "Opus encoder libopus", "muxer for .webm files .webm"}},
      {"mov-prores",
       {"ProRes 422 encoder prores_ks", "PCM 16-bit encoder pcm_s16le",
        "muxer for .mov files .mov"}},
      {"flac", {"FLAC encoder flac", "muxer for .flac files .flac"}},
      {"flv", {"FLV encoder flv", "mp3 encoder libmp3lame", "muxer for .flv files .flv"}},
      {"3gp", {"MPEG4 encoder mpeg4", "amr_nb encoder libamr_nb", "muxer for .3gp files .3gp"}},
      // Audio only: no picture encoder, whatever its container could hold.
      {"ogg", {"vorbis encoder vorbis", "muxer for .ogg files .ogg"}},
      {"ipod-touch",
       {"MPEG4 encoder mpeg4", "mpeg4aac encoder libfaac", "muxer for .mp4 files .mp4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortName);
    const CatalogueEntry* entry = FindEntryByShortName(c.shortName);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Described(NeedsOf(*entry)), c.needs);
  }
  EXPECT_TRUE(NeedsOf(kCatalogue[2]).empty()) << "a reserved row needs nothing";
}

// The catalogue states each format's encoders; its own settings, filled as in a fresh
// window, must ask for exactly those, so the two cannot drift apart.
TEST(FormatAvailability, TheCatalogueNamesTheEncodersTheSettingsAskFor) {
  // Each entry with a setting table is put alone into a fresh model's format box and filled as a
  // window would fill it, so both sides come from the same settings.
  for (const CatalogueEntry& entry : kCatalogue) {
    if (!HasSettingTable(entry)) continue;
    SCOPED_TRACE(entry.caption);
    SettingsModel model;
    model.ComboOutputFormat.SetItems(std::array{entry.caption});
    model.ComboOutputFormat.SelectRow(0);
    SelectFormat(model);
    TOutputOptions options;
    FillOutputOptions(&entry, model, options);
    // A format counts as writing a picture only if it names a video codec and does not disable
    // video. Otherwise the catalogue must name no video encoder.
    const bool picture = !options.VideoCodec.empty() && !options.DisableVideo;
    EXPECT_EQ(entry.video.encoder, picture ? options.VideoCodec : "");
    EXPECT_EQ(entry.audio.encoder, options.AudioCodec);
    if (picture) {
      EXPECT_EQ(entry.video.shown, model.ComboVideoCodec.Text());
    }
    EXPECT_EQ(entry.audio.shown, model.ComboAudioCodec.Text());
  }
}

TEST(FormatAvailability, AMissingPartIsNamedWithWhatItIsFor) {
  // CheckCatalogue and AvailabilityOf take a lookup that answers whether a need is present. These
  // two lookups report every need present except one name.
  const auto withoutSvt = [](const MediaNeed& need) { return need.name != "libsvtav1"; };
  const auto withoutWebm = [](const MediaNeed& need) { return need.name != ".webm"; };
  const auto availability = CheckCatalogue(withoutSvt);
  for (const CatalogueEntry& entry : kCatalogue) {
    SCOPED_TRACE(std::string(entry.caption));
    // Only webm-av1 uses libsvtav1, so it alone becomes unavailable. The result is indexed by each
    // entry's number.
    EXPECT_EQ(availability[entry.number].available, entry.shortName != "webm-av1");
  }
  EXPECT_EQ(availability[78].reason,
            "needs the AV1 encoder libsvtav1, which the installed media libraries lack");
  // A muxer's reason uses its description alone, without the extension, unlike an encoder's
  // reason, where the name follows the description.
  const FormatAvailability vp9 = AvailabilityOf(kCatalogue[77], withoutWebm);
  EXPECT_FALSE(vp9.available);
  EXPECT_EQ(vp9.reason,
            "needs the muxer for .webm files, which the installed media libraries lack");
}

TEST(FormatAvailability, TheLoadedLibrariesAnswerAsTheEngineLooksUp) {
  // LoadedLibrariesHave answers from the libraries loaded here, so the test needs them installed.
  ASSERT_TRUE(LoadMediaLibraries("", true)) << MediaLibrariesError();
  const struct {
    MediaNeed need;
    bool present;
  } cases[] = {
      {{Kind::VideoEncoder, "libx264", ""}, true},
      {{Kind::VideoEncoder, "no-such-encoder", ""}, false},
      {{Kind::VideoEncoder, "aac", ""}, false},       // an encoder of the other kind
      {{Kind::AudioEncoder, "libfaac", ""}, true},    // the engine's older name for aac
      {{Kind::AudioEncoder, "libamr_nb", ""}, true},  // the engine's own encoder
      {{Kind::Muxer, ".webm", ""}, true},
      {{Kind::Muxer, ".no-such-extension", ""}, false},
  };
  // A lookup respects the kind, so aac, an audio encoder, is not found as a video encoder. Muxers
  // are found by file extension.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.need.name);
    EXPECT_EQ(LoadedLibrariesHave(c.need), c.present);
  }
  // Debian's libraries write every format of the catalogue.
  const auto availability = CheckCatalogue();
  // Called without a lookup, CheckCatalogue answers from the loaded libraries. On failure the
  // message shows the entry's reason.
  for (const CatalogueEntry& entry : kCatalogue) {
    EXPECT_TRUE(availability[entry.number].available)
        << entry.caption << ": " << availability[entry.number].reason;
  }
}

}  // namespace
