#pragma once

#include <string>

// The user-facing text for a media file that failed to open (or write) with the
// libraries' error `code`; `fileName` may also be a description of what failed.
std::string OpenErrorText(const std::string& fileName, int code);
