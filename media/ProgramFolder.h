#pragma once
// Where the running program lives, and where it finds its own files.

#include <string>

// The folder of the running executable, ending in "/"; the current folder's path when
// the system cannot tell.
std::string ProgramFolder();

// The installed tree's folders for the program's own files.
enum class InstalledFolder {
  Data,       // the help page
  Libraries,  // the "Common" folder of media libraries
};

// `name` beside the program when it is there (a build folder, an unpacked copy), else in
// the installed tree's folder for it, found from the program's own place so that any
// install prefix works; the path beside the program when neither holds it.
std::string ProgramFile(const std::string& name, InstalledFolder folder);

// The "Common" folder whose media libraries are loaded before the system's.
std::string MediaLibraryFolder();
