/*
 * Gathers the media files below folders for adding. A recursive walk keeps regular files whose
 * lower-cased extension is in the list. It skips names starting with a dot and does not enter dot
 * folders, then sorts the paths found. WithFoldersExpanded keeps paths that are not folders as
 * given and splices each folder's sorted files in their place. One Breather serves the whole
 * expansion, so `breathe` counts the paths and every folder's entries on one counter.
 */
#include "app/adding/FolderScan.h"

#include <algorithm>
#include <filesystem>

#include "base/Text.h"

namespace fs = std::filesystem;

namespace {

// Names looked at between two breaths: a few milliseconds' work.
constexpr int kNamesPerBreath = 256;

// Runs `breathe` on every kNamesPerBreath-th call.
class Breather {
 public:
  // Only a reference to the callback is kept, so the std::function must outlive the Breather; both
  // public functions build it from their own parameter for the length of the call.
  explicit Breather(const std::function<void()>& breathe) : breathe_(breathe) {}
  void Step() {
    // The count moves only when a callback is set; with 256, the 256th, 512th, and so on, steps
    // call it.
    if (breathe_ && ++count_ % kNamesPerBreath == 0) breathe_();
  }

 private:
  const std::function<void()>& breathe_;
  int count_ = 0;
};

std::vector<std::string> MediaFilesIn(const std::string& folder,
                                      const std::vector<std::string>& extensions,
                                      Breather& breather) {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  // An error, including one from increment, ends the walk with the files gathered so far;
  // skip_permission_denied passes over unreadable folders instead of setting it.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    breather.Step();
    const fs::directory_entry& entry = *walk;
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.')) {
      // Must come before the next increment so the hidden folder's contents are never entered.
      if (entry.is_directory(error)) walk.disable_recursion_pending();
      continue;
    }
    // Links to folders are not followed: a link to a parent would never end.
    if (entry.is_directory(error) || !entry.is_regular_file(error)) continue;
    // "Clip.AVI" gives ".avi", which matches ".avi" in `extensions`.
    const std::string extension = AsciiLower(entry.path().extension().string());
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
      files.push_back(entry.path().string());
  }
  // Plain string order, so upper case sorts first: "B.avi" comes before "a.avi".
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::string> MediaFilesIn(const std::string& folder,
                                      const std::vector<std::string>& extensions,
                                      const std::function<void()>& breathe) {
  Breather breather(breathe);
  return MediaFilesIn(folder, extensions, breather);
}

std::vector<std::string> WithFoldersExpanded(const std::vector<std::string>& paths,
                                             const std::vector<std::string>& extensions,
                                             const std::function<void()>& breathe) {
  Breather breather(breathe);
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    // Each given path is a step too, on the counter the folder walks go on with.
    breather.Step();
    std::error_code error;
    // A path whose check fails, such as one that no longer exists, counts as no folder and is kept
    // as given.
    if (!fs::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    const std::vector<std::string> inside = MediaFilesIn(path, extensions, breather);
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}
