#pragma once
// The output folder as Start and the snapshot check it, and what the user is told.

#include <optional>
#include <string>

// The message for an output folder text that cannot be used: empty, or not an existing
// folder. The text is the folder's name as it is: blanks are part of a name. None when
// the folder is usable.
std::optional<std::string> OutputFolderProblem(const std::string& folderText);
