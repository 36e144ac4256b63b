/*
 * Records the device and inode of each listed file that stat can reach, sorted once so that Holds
 * can answer by binary search. Entries stat cannot reach are left out.
 */
#include "tasks/RunInputs.h"

#include <sys/stat.h>

#include <algorithm>

RunInputs::RunInputs(const FileList& list) {
  files_.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    struct stat status {};
    if (::stat(list.At(i).Caption.c_str(), &status) == 0)
      files_.emplace_back(status.st_dev, status.st_ino);
  }
  std::sort(files_.begin(), files_.end());
}

bool RunInputs::Holds(const std::string& path) const {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 &&
         std::binary_search(files_.begin(), files_.end(),
                            std::make_pair(status.st_dev, status.st_ino));
}
