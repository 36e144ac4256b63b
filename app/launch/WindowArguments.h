#pragma once
// The window program's command line:
//   flarovex [--new-window] [FILE...]
//   flarovex --help | --version
// Qt's own options (-platform, -style, ...) are taken off before it is read.

#include <string>
#include <vector>

struct WindowArguments {
  bool help = false;
  bool version = false;
  bool newWindow = false;          // a window of its own, even when one is running
  std::vector<std::string> files;  // files and folders, absolute
  std::string error;               // what is wrong with the command line; empty if nothing
};

// `args` without the program's name. "--" ends the options; an unknown option is an
// error, and the arguments after it are still read.
WindowArguments ParseWindowArguments(const std::vector<std::string>& args);

// The usage text, ending in a line feed; it names the help page the program opens.
std::string WindowUsage();
