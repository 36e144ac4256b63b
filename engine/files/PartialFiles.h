#pragma once
// The temporary output files of the process ("." name "." tag ".partial" extension), so
// that a process that must end at once (a second Ctrl-C) removes them first, and so that
// the next run in a folder removes those that a killed process left.

#include <string>

#include "engine/Engine.h"

// RemoveAllNow(), for a process that must end at once, is declared in engine/Engine.h.
namespace partial_files {

// Keeps `path` (absolute, or relative to the current folder) in the process's list;
// the slot to forget it by, or -1 when the list is full. Any thread.
int Remember(const std::string& path);
void Forget(int slot);

// Whether `name` (a file name, no folder) has the pattern of a temporary output.
bool IsPartialName(const std::string& name);
// Removes, once per folder in a process's life, the temporary outputs in `folder` that
// a process left behind: of this user, older than a minute, held open by no process.
void SweepStale(const std::string& folder);

}  // namespace partial_files
