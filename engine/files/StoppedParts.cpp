/*
 * Marks the kept part of a stopped run with one extended attribute and later removes parts by
 * rebuilding that value from each candidate's own status and comparing the two byte for byte. The
 * value holds the file's device and inode, the source key and the target's file name, separated by
 * NUL bytes. A copy, or a file that later took the name, has another identity and so never
 * matches. Mark is called on the file that was kept; RemoveEarlier scans the target's folder once
 * a later run has kept its own file.
 */
#include "engine/files/StoppedParts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

#include "base/FileNames.h"
#include "media/FileDescriptor.h"

namespace stopped_parts {
namespace {

constexpr char kAttribute[] = "user.flarovex.stopped";
// Every marked name holds it; names without it need no closer look.
constexpr char kNamePart[] = " (stopped at ";
// A value longer than this makes fgetxattr fail, so the size check fails and the file stays.
constexpr size_t kMostValueBytes = 4096;

std::string Identity(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The attribute's value for the file `status` describes.
std::string ValueFor(const struct stat& status, const std::string& sourceKey,
                     const std::string& target) {
  std::string value = Identity(status);
  value += '\0';
  value += sourceKey;
  value += '\0';
  value += FileNamePart(target);
  return value;
}

}  // namespace

std::string SourceKey(const struct stat& status) {
  // A zero inode gives an empty key, and Mark and RemoveEarlier then do nothing.
  return status.st_ino != 0 ? Identity(status) : std::string();
}

void Mark(const std::string& path, const std::string& sourceKey, const std::string& target) {
  struct stat status {};
  // lstat and lsetxattr act on a link at `path` itself, not on what it points to.
  if (sourceKey.empty() || ::lstat(path.c_str(), &status) != 0) return;
  const std::string value = ValueFor(status, sourceKey, target);
  ::lsetxattr(path.c_str(), kAttribute, value.data(), value.size(), 0);
}

void RemoveEarlier(const std::string& sourceKey, const std::string& target,
                   const std::string& kept) {
  if (sourceKey.empty()) return;
  DIR* entries = ::opendir(FolderPart(target).c_str());
  if (entries == nullptr) return;
  const std::string keptName = FileNamePart(kept);
  while (dirent* entry = ::readdir(entries)) {
    // The name test is a cheap filter that runs before anything is opened; the file the later run
    // kept is skipped by name.
    if (std::strstr(entry->d_name, kNamePart) == nullptr || keptName == entry->d_name) continue;
    FileDescriptor file(::openat(::dirfd(entries), entry->d_name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.Valid() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    // Built from this file's own status, so the value matches only the file that was marked, e.g.
    // "2049:131077", NUL, the key, NUL, "clip.mp4".
    const std::string wanted = ValueFor(status, sourceKey, target);
    char value[kMostValueBytes];
    const ssize_t size = ::fgetxattr(file.Get(), kAttribute, value, sizeof value);
    if (size != static_cast<ssize_t>(wanted.size()) || std::memcmp(value, wanted.data(), size) != 0)
      continue;
    struct stat named {};
    // The name is checked again before unlinking, so a file that took the name after the open is
    // left alone.
    if (::fstatat(::dirfd(entries), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == status.st_dev && named.st_ino == status.st_ino) {
      ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace stopped_parts
