#include "tools/FreedesktopTrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/MakeFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr int kNameAttempts = 10000;
constexpr const char* kInfoExtension = ".trashinfo";

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The device of `path`, or of the nearest folder above it that exists.
std::optional<dev_t> DeviceOf(fs::path path) {
  struct stat status {};
  while (::stat(path.c_str(), &status) != 0) {
    if (!path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
  return status.st_dev;
}

// The top of the mount that holds `path`: the highest folder above it on its device.
fs::path MountTop(const fs::path& path, dev_t device) {
  fs::path top = path.parent_path();
  while (top.has_relative_path()) {
    struct stat status {};
    if (::stat(top.parent_path().c_str(), &status) != 0 || status.st_dev != device) break;
    top = top.parent_path();
  }
  return top;
}

// A trash: its folder, and how its info files name the trashed file's path.
struct Trash {
  fs::path folder;
  fs::path pathsFrom;  // empty: absolute paths; else relative to this top folder
};

std::optional<fs::path> HomeTrashFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && *dataHome == '/') return fs::path(dataHome) / "Trash";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return std::nullopt;
  return fs::path(home) / ".local/share/Trash";
}

// The trash on the file's file system: the home trash where it lives there, else the
// shared ".Trash/UID" or this user's own ".Trash-UID" at the top of the mount, made where
// missing; none with `problem` set where there is none.
std::optional<Trash> TrashFor(const fs::path& file, dev_t device, std::string& problem) {
  if (const std::optional<fs::path> home = HomeTrashFolder(); home && DeviceOf(*home) == device)
    return Trash{*home, {}};
  const fs::path top = MountTop(file, device);
  const std::string uid = std::to_string(::getuid());
  // An administrator's shared trash: a real folder (no link), sticky.
  struct stat shared {};
  if (::lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    const fs::path own = top / ".Trash" / uid;
    if (::mkdir(own.c_str(), kPrivateFolder) == 0 || errno == EEXIST) {
      struct stat status {};
      if (::lstat(own.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
          status.st_uid == ::getuid())
        return Trash{own, top};
    }
  }
  const fs::path own = top / (".Trash-" + uid);
  if (::mkdir(own.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
    problem = "no trash on the file's file system (" + own.string() + ": " + ErrorText(errno) + ")";
    return std::nullopt;
  }
  struct stat status {};
  if (::lstat(own.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::getuid()) {
    problem = own.string() + " is not a trash folder of this user";
    return std::nullopt;
  }
  return Trash{own, top};
}

// Percent-encoded as a URL's path: unreserved characters and "/" stay.
std::string EncodedPath(const std::string& path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0xF];
    }
  }
  return out;
}

// Renames `from` to `to` unless `to` exists; 0 or an errno value (EEXIST when it does).
int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a new link is refused just as surely.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

std::string LocalTimeText() {
  const time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

// Writes `text` whole into the new file `fd`; 0 or an errno value.
int WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace

TrashResult MoveToTrash(const std::string& path) {
  TrashResult result;
  const auto fail = [&](int error, std::string problem) {
    result.error = error;
    result.problem = std::move(problem);
    return result;
  };
  std::error_code ignored;
  const fs::path file = fs::absolute(path, ignored).lexically_normal();
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) return fail(errno, path + ": " + ErrorText(errno));
  std::string problem;
  const std::optional<Trash> trash = TrashFor(file, status.st_dev, problem);
  if (!trash) return fail(ENOENT, problem);
  const fs::path files = trash->folder / "files";
  const fs::path info = trash->folder / "info";
  for (const fs::path& folder : {files, info}) {
    if (const int error = MakeFolders(folder.string()); error != 0)
      return fail(error, folder.string() + ": " + ErrorText(error));
  }
  const std::string recorded =
      trash->pathsFrom.empty() ? file.string() : file.lexically_relative(trash->pathsFrom).string();
  const std::string infoText =
      "[Trash Info]\nPath=" + EncodedPath(recorded) + "\nDeletionDate=" + LocalTimeText() + "\n";
  // The info file is made first, with a name no other has: it claims the name in files/.
  const std::string name = file.filename().string();
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::string trashedName = attempt == 1 ? name : name + "." + std::to_string(attempt);
    const fs::path infoFile = info / (trashedName + kInfoExtension);
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail(errno, infoFile.string() + ": " + ErrorText(errno));
    int error = WriteAll(fd, infoText);
    if (::close(fd) != 0 && error == 0) error = errno;
    const fs::path trashed = files / trashedName;
    if (error == 0) {
      error = RenameWithoutReplacing(file, trashed);
      if (error == EEXIST) {  // a file without its info: pass its name over
        ::unlink(infoFile.c_str());
        continue;
      }
    }
    if (error != 0) {
      ::unlink(infoFile.c_str());
      return fail(error,
                  "cannot move " + path + " to " + trashed.string() + ": " + ErrorText(error));
    }
    result.trashedAs = trashed.string();
    return result;
  }
  return fail(EEXIST, "no free name in " + files.string());
}
