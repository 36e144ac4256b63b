#include "CliArguments.h"

#include <algorithm>
#include <array>

namespace {

// Names that take no value: the engine's switches, and the names whose handler never
// reads a value (notes, per-output stream additions, the statistics file named after
// the time). Everything else, known to the engine or not, takes one value.
constexpr std::array<std::string_view, 25> kStandAloneNames = {
    // switches
    "dump",
    "hex",
    "re",
    "loop_input",
    "copyts",
    "shortest",
    "intra",
    "vn",
    "sameq",
    "deinterlace",
    "psnr",
    "qphist",
    "an",
    "sn",
    "isync",
    // handlers that ignore the value
    "L",
    "h",
    "version",
    "formats",
    "y",
    "benchmark",
    "vstats",
    "newvideo",
    "newaudio",
    "newsubtitle",
};

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

bool OptionTakesValue(std::string_view name) {
  return std::find(kStandAloneNames.begin(), kStandAloneNames.end(), name) ==
         kStandAloneNames.end();
}

std::vector<CliStep> ParseCliArguments(const std::vector<std::string>& args) {
  std::vector<CliStep> steps;
  bool haveInput = false, haveOutput = false;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    if (!IsOption(arg)) {
      if (!haveInput) throw CliUsageError("output file '" + arg + "' comes before any -i INPUT");
      steps.push_back({CliStep::Kind::Output, "", arg});
      haveOutput = true;
      continue;
    }
    const std::string name = arg.substr(1);
    std::string value;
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
  if (!haveInput) throw CliUsageError("no input file (-i INPUT)");
  if (!haveOutput) throw CliUsageError("no output file");
  return steps;
}

std::string CliUsage() {
  return "usage: flarovex-cli [input options] -i INPUT [output options] OUTPUT\n"
         "Options are the conversion engine's, each name with one dash; switches take no\n"
         "value, every other name takes the next argument. Options before -i apply to that\n"
         "input, options after it to the next output.\n"
         "Exit status: 0 done, 1 failed, 2 wrong command line, 130 stopped (Ctrl-C).\n";
}
