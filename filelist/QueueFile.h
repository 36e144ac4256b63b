#pragma once
// The file list kept from one start of the program to the next: each entry's file, check
// mark, what the probe found, and what its conversion came to, so that a run cut short by
// a crash or a restart can go on with what is left. Not kept: progress of a run under way,
// logs.

#include <string>
#include <vector>

#include "filelist/FileList.h"

// The list as text: a first line naming the kind and version, then one line per entry
// of tab-separated fields, with tabs, line ends and backslashes escaped.
std::string QueueText(const FileList& list);

// The entries of a text QueueText made, with their Progress column as the outcome (or the
// probe's "Error") shows it. A text of another kind or version gives none; a damaged
// line is passed over.
std::vector<FileEntry> QueueEntries(const std::string& text);

// Writes the text to `path` by way of a new file that then replaces it, so that a crash
// leaves the old list or the new one. Creates the folder. False when it cannot.
bool SaveQueueFile(const std::string& path, const std::string& text);
// The entries kept at `path`; none when there is no such file.
std::vector<FileEntry> LoadQueueFile(const std::string& path);
