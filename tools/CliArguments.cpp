/*
 * Turns flarovex-cli's command line into work. ParseToolOptions takes the leading two-dash options
 * off the arguments through a small table of names, value flags and setters. The caller then
 * passes what remains to ParseCliArguments, which builds the ordered input, option and output
 * steps. CliUsage and OptionListText produce the help texts; the second is built from the engine's
 * option table.
 */
#include "tools/CliArguments.h"

#include <algorithm>
#include <charconv>

#include "engine/Engine.h"

namespace {

// A lone "-" is not an option, so it is read as a file name.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg.front() == '-'; }

struct ToolOption {
  std::string_view name;
  bool takesValue;
  // Sets the parsed value into the options; it may throw CliUsageError for a bad value.
  void (*apply)(CliToolOptions& options, const std::string& value);
};

const ToolOption kToolOptions[] = {
    {"--help", false, [](CliToolOptions& o, const std::string&) { o.help = true; }},
    // Reports come from the conversion's own thread, so under a profiler a long interval
    // keeps their cost out of the per-frame figures.
    {"--progress-interval", true,
     [](CliToolOptions& o, const std::string& v) {
       int ms = 0;
       const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), ms);
       // The whole argument must be a number above zero: "250" passes, while "250ms", "0" and "-5"
       // are refused.
       if (error != std::errc() || end != v.data() + v.size() || ms <= 0)
         throw CliUsageError("--progress-interval takes milliseconds above 0, not '" + v + "'");
       o.progressIntervalMs = ms;
     }},
};

}  // namespace

CliToolOptions ParseToolOptions(std::vector<std::string>& args) {
  CliToolOptions options;
  size_t used = 0;
  // Parsing stops at the first argument not starting with "--", so everything after it is left for
  // ParseCliArguments.
  while (used < args.size() && args[used].rfind("--", 0) == 0) {
    const std::string& arg = args[used];
    const auto* option = std::find_if(std::begin(kToolOptions), std::end(kToolOptions),
                                      [&](const ToolOption& o) { return o.name == arg; });
    if (option == std::end(kToolOptions)) throw CliUsageError("unknown option " + arg);
    std::string value;
    if (option->takesValue) {
      // A value-taking option as the last argument has nothing to take.
      if (used + 1 == args.size()) throw CliUsageError("option " + arg + " needs a value");
      value = args[++used];
    }
    option->apply(options, value);
    ++used;
  }
  // Only the consumed arguments are removed, leaving `args` ready for ParseCliArguments.
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(used));
  return options;
}

std::vector<CliStep> ParseCliArguments(const std::vector<std::string>& args) {
  std::vector<CliStep> steps;
  bool haveInput = false, haveOutput = false;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (!IsOption(arg)) {
      // A bare argument is always an output, so one seen before any -i is refused.
      if (!haveInput) throw CliUsageError("output file '" + arg + "' comes before any -i INPUT");
      steps.push_back({CliStep::Kind::Output, "", arg});
      haveOutput = true;
      continue;
    }
    const std::string name = arg.substr(1);
    std::string value;
    // The next argument is taken as the value even if it starts with a dash.
    if (name == "i" || OptionTakesValue(name)) {
      if (at + 1 == args.size()) throw CliUsageError("option -" + name + " needs a value");
      value = args[++at];
    }
    if (name == "i") {
      steps.push_back({CliStep::Kind::Input, "", value});
      haveInput = true;
    } else {
      steps.push_back({CliStep::Kind::Option, name, value});
    }
  }
  // Both checks run after the whole line is read, so the message names what is missing overall.
  if (!haveInput) throw CliUsageError("no input file (-i INPUT)");
  if (!haveOutput) throw CliUsageError("no output file");
  return steps;
}

std::string CliUsage() {
  return "usage: flarovex-cli [--help] [--progress-interval MS] [input options] -i INPUT\n"
         "                    [output options] OUTPUT\n"
         "       flarovex-cli --list-options\n"
         "       flarovex-cli --version\n"
         "Options are the conversion engine's, each name with one dash; switches take no\n"
         "value, every other name takes the next argument. Options before -i apply to that\n"
         "input, options after it to the next output; --list-options lists their names.\n"
         "Exit status: 0 done, 1 failed, 2 wrong command line, 130 stopped (Ctrl-C).\n";
}

std::string OptionListText() {
  std::string text;
  for (const OptionRow& row : OptionRows()) {
    text.append("-").append(row.name);
    // Only names taking a value get " VALUE"; switches are listed bare.
    if (row.arity == OptionArity::Value) text.append(" VALUE");
    text.append("\n");
  }
  return text;
}
