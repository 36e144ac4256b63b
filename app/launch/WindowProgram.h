#pragma once
// The window program from its command line to the end of its event loop.

// Answers --help and --version without a display; otherwise hands the files to a
// running window, or opens the window with them. Returns the exit status: 0, 1 when the
// window could not open, 2 for a wrong command line.
int RunWindowProgram(int argc, char** argv);
