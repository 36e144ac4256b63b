#pragma once
// Whether the window can have a display, asked before the application object, which ends
// the program with no more than "could not connect to display" when it finds none.

#include <functional>
#include <optional>
#include <string>

// What to tell the user when the platform plugin chosen (`platform`, the -platform
// argument or QT_QPA_PLATFORM; empty for Qt's own choice) has no display to connect to,
// judged from `environment` (DISPLAY, WAYLAND_DISPLAY); none when it may have one. Other
// plugins (offscreen, eglfs, vnc) are left to try.
std::optional<std::string> NoDisplayMessage(
    const std::string& platform, const std::function<std::string(const char*)>& environment);

// The -platform argument of `argv`, else QT_QPA_PLATFORM; empty for neither.
std::string ChosenPlatform(int argc, char** argv);
