#pragma once
// File names and paths: their parts, the name an output takes next to existing files,
// and whether two names are one file. A leading dot starts no extension (".hidden").

#include <sys/stat.h>

#include <string>
#include <vector>

// The part after the last "/", or the whole path without one.
std::string FileNamePart(const std::string& path);
// The part up to and including the last "/"; "./" without one.
std::string FolderPart(const std::string& path);
// Where the file name's extension (its last dot on) starts in `path`; its size when the
// name has none.
size_t ExtensionStart(const std::string& path);
// The file name's extension with its dot, or "".
std::string ExtensionPart(const std::string& path);

// `path` with its file name's extension replaced by `extension` (which includes its dot);
// a name without one gets it appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// The longest file name `folder` takes, in bytes.
size_t NameMax(const std::string& folder);

// `path` with `before` put before its file name and `after` before its extension. Where
// the name would be longer than its folder takes, its stem gives way (never inside a
// character of several bytes), so that every name the folder takes yields one it takes.
std::string FitFileName(const std::string& path, const std::string& before,
                        const std::string& after);

// `path` with "-" and `number` before its file name's extension: "a/clip.avi", 2 gives
// "a/clip-2.avi", fitted to its folder (FitFileName). The one form of a taken name's
// alternative.
std::string NumberedName(const std::string& path, long number);

// `path` with its extension replaced by `extension`, fitted to its folder, when no file of
// that name exists; otherwise the first free NumberedName of it, from 1 up. A name taken by
// anything, a dangling link included, is not free, nor is one of `alsoTaken` (names given to
// outputs not written yet).
std::string UniqueOutputName(const std::string& path, const std::string& extension,
                             const std::vector<std::string>& alsoTaken = {});

// True when both paths name one existing file, through links of any kind.
bool SameFile(const std::string& a, const std::string& b);
// True when both status records are of one file (device and inode).
bool SameIdentity(const struct stat& a, const struct stat& b);
