#include "engine/files/PartialFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

namespace partial_files {
namespace {

// More outputs than any process writes at once.
constexpr int kSlots = 64;
constexpr size_t kTagLength = 6;
constexpr char kMarker[] = ".partial";
// A temporary output younger than this may belong to a run that is starting.
constexpr time_t kStaleSeconds = 60;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
std::array<Slot, kSlots> gSlots;
static_assert(std::atomic<int>::is_always_lock_free);

// Whether any process of this user holds the file `status` describes open.
bool HeldOpen(const struct stat& status) {
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return true;  // cannot tell: keep it
  bool held = false;
  while (dirent* process = ::readdir(processes)) {
    if (!std::isdigit(static_cast<unsigned char>(process->d_name[0]))) continue;
    const std::string fdFolder = std::string("/proc/") + process->d_name + "/fd";
    DIR* fds = ::opendir(fdFolder.c_str());
    if (fds == nullptr) continue;
    while (dirent* fd = ::readdir(fds)) {
      struct stat open {};
      if (fd->d_name[0] == '.' || ::stat((fdFolder + "/" + fd->d_name).c_str(), &open) != 0)
        continue;
      if (open.st_dev == status.st_dev && open.st_ino == status.st_ino) {
        held = true;
        break;
      }
    }
    ::closedir(fds);
    if (held) break;
  }
  ::closedir(processes);
  return held;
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
  const time_t now = std::time(nullptr);
  while (dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (!IsPartialName(name)) continue;
    const std::string path = folder + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || now - status.st_mtime < kStaleSeconds || HeldOpen(status)) {
      continue;
    }
    ::unlink(path.c_str());
  }
  ::closedir(entries);
}

}  // namespace partial_files
