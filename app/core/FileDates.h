#pragma once
// An output that keeps its source's date: the file's modification time.

#include <string>

// Gives `target` the modification time of `source`, to the nanosecond where the file
// system keeps it. Empty when done, else the system's reason.
std::string CopyModificationTime(const std::string& source, const std::string& target);
