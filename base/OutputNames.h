#pragma once
// Names of output files next to existing ones.

#include <string>
#include <vector>

// `path` with its file name's extension replaced by `extension` (which includes its dot)
// when no file of that name exists; otherwise the first free name of the form base, "-",
// a number from 1 up, `extension`. A name taken by anything, a dangling link included,
// is not free, nor is one of `alsoTaken` (names given to outputs not written yet).
std::string UniqueOutputName(const std::string& path, const std::string& extension,
                             const std::vector<std::string>& alsoTaken = {});

// `path` with its file name's extension replaced by `extension`; a name without one
// gets it appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// True when both paths name one existing file, through links of any kind.
bool SameFile(const std::string& a, const std::string& b);
