#pragma once
// The files a run reads: those of the list's entries, known by identity (device and
// inode), so that no output of the run replaces one of them under whatever name or link
// it goes by. Taken once when the run starts; the list does not change while it runs.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "filelist/FileList.h"

class RunInputs {
 public:
  RunInputs() = default;
  explicit RunInputs(const FileList& list);

  // Whether `path` names one of the files now.
  bool Holds(const std::string& path) const;

 private:
  std::vector<std::pair<dev_t, ino_t>> files_;  // sorted
};
