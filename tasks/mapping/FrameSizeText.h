#pragma once
// Frame-size texts of ComboVideoSize as the engine's "s" option wants them.

#include <optional>
#include <string>
#include <string_view>

// "320 x 240 (VGA)" gives "320x240": the text is cut before its first "(" and loses every
// blank. "Original Video Size" gives "original", which the engine does not accept.
std::string FrameSizeText(std::string_view text);

// The size the generic output filler passes, or none when the box means the input's own
// size: "Original Video Size", the portable players' "Auto" (the engine accepts no such
// size, so passing it would fail every such task) and an empty box.
std::optional<std::string> FrameSizeOption(std::string_view text);
