/*
 * ProgramFolder finds the executable through /proc/self/exe. ProgramFile looks beside it first,
 * then under the installed tree relative to it.
 */
#include "media/ProgramFolder.h"

#include <filesystem>

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // If current_path also fails, it yields an empty path, and the function returns just "/".
  std::filesystem::path folder =
      error ? std::filesystem::current_path(error) : executable.parent_path();
  std::string text = folder.string();
  // The trailing slash lets callers append a file name directly.
  if (!text.ends_with('/')) text += '/';
  return text;
}

std::string ProgramFile(const std::string& name, InstalledFolder folder) {
  const std::string programFolder = ProgramFolder();
  const std::string beside = programFolder + name;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  // Both relative to the installed program's folder.
  const char* installed = folder == InstalledFolder::Data ? FLAROVEX_DATA_FROM_PROGRAM
                                                          : FLAROVEX_LIBRARIES_FROM_PROGRAM;
  const std::filesystem::path path =
      (std::filesystem::path(programFolder) / installed / name).lexically_normal();
  // When neither place holds the file, the path beside the program is returned, so callers always
  // get a path.
  return std::filesystem::exists(path, error) ? path.string() : beside;
}

std::string MediaLibraryFolder() { return ProgramFile("Common", InstalledFolder::Libraries); }
