#pragma once
// The output folder as Start and the snapshot check it, and what the user is told.

#include <optional>
#include <string>

// The message for an output folder text that cannot be used: empty, or not an existing
// folder. The text is the folder's name as it is: blanks are part of a name. None when
// the folder is usable.
std::optional<std::string> OutputFolderProblem(const std::string& folderText);

enum class OutputFolderState {
  Usable,      // an existing folder
  Empty,       // no folder given
  Missing,     // nothing of that name: it can be made
  NotAFolder,  // a file or the like holds the name
};
OutputFolderState CheckOutputFolder(const std::string& folderText);

// Whether two folder texts name the same folder, written with or without a closing "/".
bool SameFolderText(const std::string& a, const std::string& b);

// The question for a missing folder the user gave: make it ("Create"), or choose another.
std::string CreateFolderQuestion(const std::string& folderText);
inline constexpr const char* kCreateFolder = "Create";
inline constexpr const char* kChooseAnotherFolder = "Choose Another...";

// Makes the folder with the folders above it; the message for the user when it cannot,
// else empty.
std::string CreateOutputFolder(const std::string& folderText);
