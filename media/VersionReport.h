#pragma once
// What a program's --version prints.

#include <string>

// Two lines: the program's name and version, then the media libraries with their
// versions as the program loads them (its "Common" folder, then the system's), or why
// they could not be loaded.
std::string VersionReport(const std::string& program);
