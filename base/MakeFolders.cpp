#include "base/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One step: `path` made, or found made by someone else. 0 or an errno value.
int MakeOne(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int error = errno;
  if (error != EEXIST) return error;
  return IsFolder(path) ? 0 : ENOTDIR;
}

}  // namespace

int MakeFolders(const std::string& path) {
  if (path.empty()) return ENOENT;
  if (IsFolder(path)) return 0;
  // From the top down: mkdir checks and creates in one step, so two processes on one
  // path both succeed, and no check-then-create gap lets either fail.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    if (const int error = MakeOne(path.substr(0, slash)); error != 0) return error;
  }
  return path.back() == '/' ? 0 : MakeOne(path);
}
