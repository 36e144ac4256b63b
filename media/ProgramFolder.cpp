#include "media/ProgramFolder.h"

#include <filesystem>

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path folder =
      error ? std::filesystem::current_path(error) : executable.parent_path();
  std::string text = folder.string();
  if (!text.ends_with('/')) text += '/';
  return text;
}
