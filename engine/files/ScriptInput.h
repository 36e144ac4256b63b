#pragma once
// Script inputs: a small generated text file that names one local media file to be read
// at a constant frame rate. The task builder writes them for RealMedia VBR sources; the
// engine reads the one form it writes and refuses everything else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/rational.h>
}

// A script holds two short lines and two paths; anything longer is not one of ours.
constexpr size_t kMaxScriptBytes = 4096;

// The rate a script input delivers its video at, whatever the named file's own rate.
constexpr AVRational kScriptFrameRate{25, 1};

// Whether the engine treats `fileName` as a script: its name ends in the script
// extension, in any case.
bool IsScriptName(std::string_view fileName);

// The absolute media path that `bytes` names when they are exactly the builder's script
// form (with the plugin folder absolute and both paths free of quotes and control
// characters, the media path not itself a script); nothing otherwise. Pure: touches no
// file.
std::optional<std::string> ParseScript(std::string_view bytes);

// Reads the script at `scriptPath` (a regular file of at most kMaxScriptBytes) and
// returns the media path it names when that is an existing regular file; nothing when
// the script cannot be read, is not the builder's form or names anything else.
std::optional<std::string> ResolveScript(const std::string& scriptPath);
