#pragma once
// Where an entry's output goes and the name it takes before any numbering: the task
// builder names outputs with it, and the batch mode asks it whether an output exists.

#include <optional>
#include <string>

#include "profiles/settings/ConversionSettings.h"

// `path` relative to `root` when it lies below it ("/lib/a/b.avi" below "/lib" gives
// "a/b.avi"), compared as absolute, normalised paths and, failing that, with links
// resolved; none when it does not.
std::optional<std::string> PathBelow(const std::string& path, const std::string& root);

// The folder, ending in "/", that `input`'s output goes into: the input's own folder with
// SaveNextToSource, otherwise the output folder, and with KeepTreeRoot the input's
// folders below that root under it. None when KeepTreeRoot is set and `input` is not
// below it.
std::optional<std::string> OutputFolderFor(const ConversionSettings& settings,
                                           const std::string& input);

// The output's name before any numbering: its folder and the input's file name with the
// chosen format's extension. None as for OutputFolderFor.
std::optional<std::string> PlainOutputPath(const ConversionSettings& settings,
                                           const std::string& input);

// The chosen format's extension with its dot, in lower case (".mp4").
std::string TargetExtension(const ConversionSettings& settings);
