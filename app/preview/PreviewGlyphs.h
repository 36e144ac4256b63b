#pragma once
// The preview buttons' pictures, drawn by the program.

#include <QIcon>
#include <optional>
#include <string_view>

enum class PreviewGlyph { Play, Pause, Stop, SpeakerMute, SpeakerHalf, SpeakerFull, Snapshot };

QIcon PreviewGlyphIcon(PreviewGlyph glyph);

// The speaker glyph of a resource name ("spkmute", "spkhalf", "spkfull").
std::optional<PreviewGlyph> SpeakerGlyphNamed(std::string_view name);
