#pragma once

#include <string>

// The user-facing text for a media file that failed to open (or write) with the
// libraries' error `code`; `fileName` may also be a description of what failed.
std::string OpenErrorText(const std::string& fileName, int code);

// The same for an input: a file that does not open because it was cut short before its
// index was written (an MP4 or QuickTime file whose "moov" box never came) says so.
std::string InputOpenErrorText(const std::string& fileName, int code);
