#pragma once
// The parts of stopped runs that were kept under a marked name ("clip (stopped at 0:53)
// .mp4"), so that a later run of the same source to the same target replaces them.
//
// Told by proof, never by name: a kept part carries an extended attribute naming itself
// (its device and inode, which no copy shares), its source (likewise) and the target it
// was to be. On a file system that keeps no attribute a part is never replaced.

#include <sys/stat.h>

#include <string>

namespace stopped_parts {

// Marks the file `path` as the part of the source `sourceKey` (see SourceKey) converted
// for `target`.
void Mark(const std::string& path, const std::string& sourceKey, const std::string& target);
// Removes the parts in `target`'s folder marked for `target` and `sourceKey`, other than
// `kept` (the file the later run left), that are files of this user.
void RemoveEarlier(const std::string& sourceKey, const std::string& target,
                   const std::string& kept);
// The key of the source `status` describes: its device and inode; empty for none.
std::string SourceKey(const struct stat& status);

}  // namespace stopped_parts
