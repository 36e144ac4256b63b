#pragma once
// The temporary output files of the process ("." name "." tag ".partial" extension), so
// that a process that must end at once (a second Ctrl-C) removes them first, and so that
// the next run in a folder removes those that a killed process left.
//
// What was left is told by proof, never by its name alone: while its writer has it open,
// a temporary file carries an extended attribute naming the file itself (so a copy does
// not carry it on) and its writer's lock on it. A file with the attribute and without the
// lock was ours and its writer is gone, whatever process namespace it ran in; a file
// without the attribute (another program's, or on a file system that keeps none) stays.

#include <string>

#include "engine/Engine.h"

// RemoveAllNow(), for a process that must end at once, is declared in engine/Engine.h.
namespace partial_files {

// Keeps `path` (absolute, or relative to the current folder) in the process's list;
// the slot to forget it by, or -1 when the list is full. Any thread.
int Remember(const std::string& path);
void Forget(int slot);

// Locks the temporary file open as `fd`, just created, and marks it as this program's
// while the lock holds. Where the file system takes no lock or no mark, the file stays
// unmarked.
void Mark(int fd);
// Takes the mark off before the file is closed (or named as an output).
void Unmark(int fd);

// Whether `name` (a file name, no folder) has the pattern of a temporary output.
bool IsPartialName(const std::string& name);
// Removes, once per folder in a process's life, the temporary outputs in `folder` that a
// process of this user left behind: marked, and locked by no writer.
void SweepStale(const std::string& folder);

}  // namespace partial_files
