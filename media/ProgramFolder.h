#pragma once
// Where the running program lives.

#include <string>

// The folder of the running executable, ending in "/"; the current folder's path when
// the system cannot tell.
std::string ProgramFolder();
