/*
 * Expands folders in a path list into the media files inside them, recursively, keeping any other
 * path as given. Matching is by lowercased extension; hidden names are passed over.
 */
#include "app/core/FolderScan.h"

#include <algorithm>
#include <filesystem>

#include "profiles/AsciiLower.h"

namespace fs = std::filesystem;

std::vector<std::string> MediaFilesIn(const std::string& folder,
                                      const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  // Any error, from opening, stepping or the type checks below, ends the walk and keeps the files
  // found so far.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    const std::string name = entry.path().filename().string();
    // A hidden folder is neither listed nor entered.
    if (name.starts_with('.')) {
      if (entry.is_directory(error)) walk.disable_recursion_pending();
      continue;
    }
    // Links to folders are not followed: a link to a parent would never end.
    if (entry.is_directory(error) || !entry.is_regular_file(error)) continue;
    // extension() keeps the dot, so `extensions` is matched exactly against forms such as ".mp4".
    const std::string extension = AsciiLower(entry.path().extension().string());
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
      files.push_back(entry.path().string());
  }
  // Sorted by path text, so the order does not depend on the walk's.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> WithFoldersExpanded(const std::vector<std::string>& paths,
                                             const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code error;
    // Anything that is not a folder, including a missing path or one that errs, passes through
    // unchanged; a folder is replaced by its sorted media files.
    if (!fs::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    const std::vector<std::string> inside = MediaFilesIn(path, extensions);
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}
