#pragma once
// The command line of flarovex-cli: options of the tool itself (two dashes) first, then
// the engine's own vocabulary:
//   [--tool options] [input options] -i INPUT [...] [output options] OUTPUT [...]
// turned into the steps to apply to one engine object, in their order.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct CliStep {
  enum class Kind { Option, Input, Output };
  Kind kind = Kind::Option;
  std::string name;   // Option: the name without its dash
  std::string value;  // Option: the value ("" for a switch); Input, Output: the file name
  friend bool operator==(const CliStep&, const CliStep&) = default;
};

// A command line that cannot be turned into steps; what() says why.
class CliUsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct CliToolOptions {
  bool help = false;
  int progressIntervalMs = 0;  // 0: the engine's own interval
};

// Takes the leading "--name [value]" arguments off `args`. Throws CliUsageError.
CliToolOptions ParseToolOptions(std::vector<std::string>& args);

// Needs at least one input and one output, and an input before the first output. The
// engine's switches stand alone; every other name takes the argument after it, whatever
// that looks like (so "-itsoffset -2" works). Throws CliUsageError.
std::vector<CliStep> ParseCliArguments(const std::vector<std::string>& args);

// The usage text, ending in a line feed.
std::string CliUsage();

// The engine's option names from its option table, one a line: "-name" for a switch,
// "-name VALUE" for a name that takes the next argument.
std::string OptionListText();
