/*
 * Splits paths into folder, name and extension by the last slash and the last dot. It fits
 * generated names to the folder's length limit and picks free output names by probing the file
 * system. ExtensionStart is the single rule for where an extension begins; ReplaceExtension,
 * FitFileName and UniqueOutputName all build on it. Numbered alternatives also go through
 * FitFileName, so each one stays within the limit.
 */
#include "base/FileNames.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "base/Text.h"

namespace {

bool NameTaken(const std::string& path) {
  struct stat info;
  // lstat, not stat, so a dangling link still counts as taken.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);  // npos + 1 == 0
}

std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

size_t ExtensionStart(const std::string& path) {
  const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
  const size_t dot = path.find_last_of('.');
  // A dot at or before the name's start begins no extension, so both give path.size(). In "a.b/c"
  // the last dot lies in the folder part, and in ".hidden" the dot starts the name.
  return dot == std::string::npos || dot <= nameStart ? path.size() : dot;
}

std::string ExtensionPart(const std::string& path) { return path.substr(ExtensionStart(path)); }

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  return path.substr(0, ExtensionStart(path)) + extension;
}

size_t NameMax(const std::string& folder) {
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on error or when there is no fixed limit; NAME_MAX is used then.
  return most > 0 ? static_cast<size_t>(most) : NAME_MAX;
}

std::string FitFileName(const std::string& path, const std::string& before,
                        const std::string& after) {
  const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
  const size_t extension = ExtensionStart(path);
  const std::string stem = path.substr(nameStart, extension - nameStart);
  // These are the bytes the name gains beside the stem: both additions plus the extension. For
  // "clip.avi" with `after` "-2", that is 2 + 4 = 6.
  const size_t added = before.size() + after.size() + (path.size() - extension);
  const size_t most = NameMax(FolderPart(path));
  // A stem cut to nothing would be another kind of name: that one stays too long.
  const size_t room = most > added ? most - added : 0;
  // With a limit of 255 and 6 bytes added, a 300-byte stem is cut to at most 249 bytes, backing up
  // to a character boundary.
  const std::string kept = stem.size() + added <= most ? stem : CutUtf8(stem, room);
  return path.substr(0, nameStart) + before + (kept.empty() ? stem : kept) + after +
         path.substr(extension);
}

std::string NumberedName(const std::string& path, long number) {
  return FitFileName(path, "", "-" + std::to_string(number));
}

std::string UniqueOutputName(const std::string& path, const std::string& extension,
                             const std::vector<std::string>& alsoTaken) {
  const auto taken = [&alsoTaken](const std::string& name) {
    return NameTaken(name) ||
           std::find(alsoTaken.begin(), alsoTaken.end(), name) != alsoTaken.end();
  };
  const std::string wanted = FitFileName(ReplaceExtension(path, extension), "", "");
  std::string candidate = wanted;
  // Each number is applied to `wanted`, not to the previous candidate, so the result is
  // "clip-2.avi", never "clip-1-2.avi".
  for (long number = 1; taken(candidate); ++number) candidate = NumberedName(wanted, number);
  return candidate;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         SameIdentity(first, second);
}

bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
