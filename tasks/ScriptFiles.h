#pragma once
// The generated script inputs: two-line scripts that stand for a RealMedia VBR input,
// kept in a folder of their own under the temporary folder.
//
// The folder is private to the user: a fixed name in a temporary folder shared by every
// user could be made, read or swapped by someone else. It is created with owner-only
// rights and checked before each use; scripts are created new, never through a link.

#include <optional>
#include <string>

#include "media/FileDescriptor.h"

// The system's temporary folder ($TMPDIR, else /tmp) with a trailing "/".
std::string TempFolderPath();

// The user's script folder under TempFolderPath(), with a trailing "/".
std::string ScriptFolderPath();

// Deletes every regular file in `folder` whose name matches the shell pattern `mask`;
// links, folders and files that cannot be deleted are skipped silently.
void DeleteFilesByMask(const std::string& folder, const std::string& mask);

// The script for `inputPath` as written by the program in `programFolder` (which ends
// in "/"): two lines, each ended by CR LF. None when the path cannot stand inside the
// script's quotes (a double quote, a line end or another control character).
std::optional<std::string> ScriptText(const std::string& programFolder,
                                      const std::string& inputPath);

// An open, checked script folder. Open() creates the folder when missing and refuses one
// that is not a real folder, not owned by this user or open to others.
class ScriptFolder {
 public:
  // False with Error() set when the folder cannot be used.
  bool Open(const std::string& path);
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

  // Removes the "*.avs" files of the folder; does nothing when it is not open.
  void DeleteScripts();
  // Writes `text` to a new file named after `stem` (stem.avs, stem-1.avs, ...); returns
  // its path, or none with Error() set.
  std::optional<std::string> WriteScript(const std::string& stem, const std::string& text);

 private:
  std::string path_;
  std::string error_;
  FileDescriptor folder_;
};
