/*
 * Resolves each path with std::filesystem::absolute and lexical normalisation, giving one output
 * per input in the same order.
 */
#include "base/FilePaths.h"

#include <filesystem>

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    absolute.push_back(error ? path : full.lexically_normal().string());
  }
  return absolute;
}
