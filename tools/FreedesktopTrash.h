#pragma once
// Moving a file to the desktop's trash as the freedesktop.org Trash specification lays it
// out, on the file's own file system, so the file is only renamed, never copied: the
// home trash ($XDG_DATA_HOME/Trash) where it shares the file's file system, otherwise
// the trash at the top of the file's mount ($topdir/.Trash/$uid when the administrator
// made .Trash sticky, else $topdir/.Trash-$uid). File managers list, restore and empty it.

#include <string>

struct TrashResult {
  int error = 0;          // 0 when the file is in the trash, else an errno value
  std::string problem;    // why not, for the user
  std::string trashedAs;  // the file's path in the trash's files/ folder
};

// Moves the regular file `path` to the trash. Nothing is changed when it fails.
TrashResult MoveToTrash(const std::string& path);
