#pragma once
// Codec names of the settings boxes as the engine's encoder names.

#include <string>
#include <string_view>

// The generic output filler uses the full mapping; the 3GP and Apple fillers the short
// one, which leaves "wmv2x" and "mpeg4_qt" as they are.
enum class CodecMapping { Full, Short };

// Lowers `text`, then maps the names that differ from their encoder's ("h264" gives
// "libx264", "xvid" gives "libxvid"); other names come back lowered.
std::string MapVideoCodec(std::string_view text, CodecMapping mapping);

// Lowers `text`, then maps it to the audio encoder ("mp3" gives "libmp3lame", "mpeg4aac"
// gives "libfaac"); other names come back lowered.
std::string MapAudioCodec(std::string_view text);

// True when an output with this extension (any case) carries no video.
bool IsAudioOnlyExtension(std::string_view extension);
