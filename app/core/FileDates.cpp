/*
 * Copies one file's modification time onto another with stat and utimensat, turning errno into the
 * system's message and returning an empty string for success.
 */
#include "app/core/FileDates.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

std::string CopyModificationTime(const std::string& source, const std::string& target) {
  struct stat status {};
  if (::stat(source.c_str(), &status) != 0)
    return std::error_code(errno, std::generic_category()).message();
  // The access time is the target's own.
  const struct timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
  // Flags 0 follows a symbolic link, so a link's target gets the time.
  if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
    return std::error_code(errno, std::generic_category()).message();
  return {};
}
