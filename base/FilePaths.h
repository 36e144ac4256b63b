#pragma once
// File names as the program keeps them.

#include <string>
#include <vector>

// Each path made absolute against the current folder and normalised ("a/./b" as "a/b");
// a path the system cannot resolve stays as it is. Scripts and list entries name their
// files by absolute paths, and a path handed to another process must not depend on this
// one's current folder.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths);
