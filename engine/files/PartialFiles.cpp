#include "engine/files/PartialFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>

#include "media/FileDescriptor.h"

namespace partial_files {
namespace {

// More outputs than any process writes at once.
constexpr int kSlots = 64;
constexpr size_t kTagLength = 6;
constexpr char kMarker[] = ".partial";
constexpr char kMarkAttribute[] = "user.flarovex.partial";

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
std::array<Slot, kSlots> gSlots;
static_assert(std::atomic<int>::is_always_lock_free);

// The mark's value: the file's own device and inode, which no copy of it shares.
std::string MarkOf(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

bool Marked(int fd, const struct stat& status) {
  const std::string wanted = MarkOf(status);
  char value[64];
  const ssize_t size = ::fgetxattr(fd, kMarkAttribute, value, sizeof value);
  return size == static_cast<ssize_t>(wanted.size()) &&
         std::memcmp(value, wanted.data(), size) == 0;
}

// Removes `name` in `folder` (open as `folderFd`) when it is a temporary output of this
// user that carries its mark and that no writer holds.
void RemoveIfLeft(int folderFd, const char* name) {
  FileDescriptor file(
      ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!file.Valid() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid()) {
    return;
  }
  // The writer's lock first: a writer takes the mark off before it lets go of the lock.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 || !Marked(file.Get(), status)) return;
  // Still the file under that name (not one that took it meanwhile).
  struct stat named {};
  if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == status.st_dev && named.st_ino == status.st_ino) {
    ::unlinkat(folderFd, name, 0);
  }
}

}  // namespace

int Remember(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
    gSlots[i].state.store(kHeld, std::memory_order_release);
    return i;
  }
  return -1;
}

void Forget(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(kFree, std::memory_order_release);
}

void Mark(int fd) {
  struct stat status {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &status) != 0) return;
  const std::string mark = MarkOf(status);
  ::fsetxattr(fd, kMarkAttribute, mark.data(), mark.size(), 0);
}

void Unmark(int fd) { ::fremovexattr(fd, kMarkAttribute); }

void RemoveAllNow() {
  for (Slot& slot : gSlots) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  }
}

bool IsPartialName(const std::string& name) {
  // "." base "." tag ".partial" [extension]
  if (name.size() < 1 + 1 + kTagLength + std::strlen(kMarker) || name[0] != '.') return false;
  for (size_t at = name.find(kMarker); at != std::string::npos; at = name.find(kMarker, at + 1)) {
    const size_t after = at + std::strlen(kMarker);
    if (after != name.size() && name[after] != '.') continue;
    if (at < 1 + 1 + kTagLength || name[at - kTagLength - 1] != '.') continue;
    bool tag = true;
    for (size_t i = at - kTagLength; i < at; ++i)
      tag = tag && std::isalnum(static_cast<unsigned char>(name[i]));
    if (tag) return true;
  }
  return false;
}

void SweepStale(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  while (dirent* entry = ::readdir(entries)) {
    if (IsPartialName(entry->d_name)) RemoveIfLeft(::dirfd(entries), entry->d_name);
  }
  ::closedir(entries);
}

}  // namespace partial_files
