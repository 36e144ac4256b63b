#pragma once
// Text from files (tags, names, what the libraries quote of them) as a terminal may be
// given it: a control character or a stray byte could be read as a command (set the
// window's title, clear the screen, write the clipboard), so each is written visibly as
// \xHH instead. Line feeds and tabs stay.

#include <cstdio>
#include <string_view>

// Writes `text` to `stream` so. Allocates nothing.
void WriteTerminalText(std::FILE* stream, std::string_view text);
