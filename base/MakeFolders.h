#pragma once
// Creating a folder with the folders above it, while other processes may be creating the
// same ones (shards of one run writing into one mirrored tree).

#include <string>

// Makes `path` a folder, creating the missing folders above it first. A folder that
// another process creates meanwhile counts as made. 0 when `path` is a folder now, else
// the errno value of the step that failed (ENOTDIR where a part is not a folder).
int MakeFolders(const std::string& path);
