#pragma once
// Folders given to the adding of files: the media files in them and their sub-folders.

#include <functional>
#include <string>
#include <vector>

// The files below `folder` whose extension, compared without regard to case, is one of
// `extensions` (lower case, with the dot: ".avi"), sorted by path. Hidden files and
// folders, folders reached through a link and folders that cannot be read are left out.
// `breathe`, when given, runs every few hundred names, so that a window reading a large
// tree can handle its events meanwhile.
std::vector<std::string> MediaFilesIn(const std::string& folder,
                                      const std::vector<std::string>& extensions,
                                      const std::function<void()>& breathe = {});

// `paths` in their order, each folder replaced by MediaFilesIn; files, whatever their
// extension, stay as they are. `breathe` as for MediaFilesIn.
std::vector<std::string> WithFoldersExpanded(const std::vector<std::string>& paths,
                                             const std::vector<std::string>& extensions,
                                             const std::function<void()>& breathe = {});
