#include "base/OutputNames.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

bool NameTaken(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The path without its file name's extension: the part from the last dot of the file
// name on. A dot that starts the name (".hidden") is no extension.
std::string WithoutExtension(const std::string& path) {
  const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= nameStart) return path;
  return path.substr(0, dot);
}

}  // namespace

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  return WithoutExtension(path) + extension;
}

std::string UniqueOutputName(const std::string& path, const std::string& extension,
                             const std::vector<std::string>& alsoTaken) {
  const auto taken = [&alsoTaken](const std::string& name) {
    return NameTaken(name) ||
           std::find(alsoTaken.begin(), alsoTaken.end(), name) != alsoTaken.end();
  };
  const std::string base = WithoutExtension(path);
  std::string candidate = base + extension;
  for (long number = 1; taken(candidate); ++number) {
    candidate = base + "-" + std::to_string(number) + extension;
  }
  return candidate;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
