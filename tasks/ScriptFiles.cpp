/*
 * Manages the per-user folder of scripts in the temporary directory, and the scripts written into
 * it. ScriptFolder::Open must succeed first: it creates or reuses the folder, checks its owner and
 * mode, and keeps a descriptor. Later writes and deletions act through that descriptor on the
 * folder that was checked. Failures leave their message in error_ instead of throwing.
 */
#include "tasks/ScriptFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// The folder's name as the program has always used it, made per user.
constexpr const char* kScriptFolderName = "$$7777a-";
constexpr const char* kScriptExtension = ".avs";

std::string SystemError(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

struct DirClose {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Deletes the matching regular files of the folder open as `folderFd` (not taken over).
void DeleteMatching(int folderFd, const std::string& mask) {
  // fdopendir takes over the descriptor it is given and closedir closes it. A duplicate is
  // therefore used, so that folderFd stays open for the caller.
  const int listFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  if (listFd < 0) return;
  std::unique_ptr<DIR, DirClose> dir(fdopendir(listFd));
  if (!dir) {
    close(listFd);
    return;
  }
  // The duplicate shares its read position with folderFd, so the listing is restarted from the
  // first entry.
  rewinddir(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    // FNM_PERIOD makes a leading dot match only a literal dot, so "*.avs" passes over hidden
    // names.
    if (fnmatch(mask.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
    struct stat info;
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Links are not followed and only regular files are removed; a failed unlink is passed over.
    if (S_ISREG(info.st_mode)) unlinkat(folderFd, entry->d_name, 0);
  }
}

bool NameTakenAt(int folderFd, const std::string& name) {
  struct stat info;
  return fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

std::string TempFolderPath() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  // An unset or failing temporary directory falls back to "/tmp".
  if (error || folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ScriptFolderPath() {
  return TempFolderPath() + kScriptFolderName + std::to_string(geteuid()) + "/";
}

void DeleteFilesByMask(const std::string& folder, const std::string& mask) {
  const FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) DeleteMatching(fd.Get(), mask);
}

std::optional<std::string> ScriptText(const std::string& programFolder,
                                      const std::string& inputPath) {
  for (const std::string* text : {&programFolder, &inputPath}) {
    for (const unsigned char c : *text) {
      // A quote would end the script's quoted string and a control character would break its line,
      // so such paths give no script.
      if (c == '"' || c < 0x20 || c == 0x7f) return std::nullopt;
    }
  }
  return "LoadPlugin(\"" + programFolder + "DirectShowSource.dll\")\r\n" + "DirectShowSource(\"" +
         inputPath + "\", fps=25, convertfps=true)\r\n";
}

bool ScriptFolder::Open(const std::string& path) {
  folder_.Reset();
  path_ = path.ends_with('/') ? path : path + "/";
  error_.clear();
  if (mkdir(path_.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    error_ = SystemError("cannot create the script folder " + path_, errno);
    return false;
  }
  // The last component must not be a link (a trailing "/" would follow one); the checks
  // then hold for what stays open.
  const std::string bare = path_.size() > 1 ? path_.substr(0, path_.size() - 1) : path_;
  FileDescriptor fd(open(bare.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) {
    error_ = SystemError("cannot open the script folder " + path_, errno);
    return false;
  }
  struct stat info;
  if (fstat(fd.Get(), &info) != 0) {
    error_ = SystemError("cannot check the script folder " + path_, errno);
    return false;
  }
  // The folder is refused unless the effective user owns it and no group or other permission bit
  // is set.
  if (info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error_ = "the script folder " + path_ + " belongs to another user or is open to others";
    return false;
  }
  folder_ = std::move(fd);
  return true;
}

void ScriptFolder::DeleteScripts() {
  if (folder_.Valid()) DeleteMatching(folder_.Get(), std::string("*") + kScriptExtension);
}

std::optional<std::string> ScriptFolder::WriteScript(const std::string& stem,
                                                     const std::string& text) {
  if (!folder_.Valid()) {
    error_ = "the script folder is not open";
    return std::nullopt;
  }
  std::string name = stem + kScriptExtension;
  // Picks the first free name: "clip.avs", then "clip-1.avs", "clip-2.avs" and so on. Any entry
  // counts as taken, a dangling link included.
  for (long number = 1; NameTakenAt(folder_.Get(), name); ++number)
    name = stem + "-" + std::to_string(number) + kScriptExtension;

  // O_EXCL makes creation fail instead of reusing a name that appeared after the check.
  const FileDescriptor file(openat(folder_.Get(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   S_IRUSR | S_IWUSR));
  if (!file.Valid()) {
    error_ = SystemError("cannot create the script " + path_ + name, errno);
    return std::nullopt;
  }
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = write(file.Get(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A partial write continues from where it stopped, and EINTR retries. A zero-byte write is
    // reported as EIO, and the incomplete script is removed.
    if (n <= 0) {
      error_ = SystemError("cannot write the script " + path_ + name, n < 0 ? errno : EIO);
      unlinkat(folder_.Get(), name.c_str(), 0);
      return std::nullopt;
    }
    written += static_cast<size_t>(n);
  }
  return path_ + name;
}
