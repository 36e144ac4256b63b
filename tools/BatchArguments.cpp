/*
 * Turns the batch command line of flarovex-cli into BatchOptions. Each option is a row of kOptions
 * giving its exact name, whether it takes the next argument, and a function that stores it;
 * ParseBatchArguments looks each argument up there, takes anything not starting with "--" (and
 * everything after "--") as a file, then checks the result against the rows of kConflicts. Help,
 * the format list and --summary return before those checks. Values that need checking (volume,
 * jobs, shard) throw CliUsageError from their own setter.
 */
#include "tools/BatchArguments.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "profiles/tables/VolumeTable.h"
#include "tasks/FilesAtOnce.h"
#include "tools/CliArguments.h"

namespace {

using Apply = void (*)(BatchOptions& options, const std::string& value);

struct BatchOption {
  std::string_view name;
  bool takesValue;
  Apply apply;
};

// The highest percent is the index of the last volume step times the percent per step, so every
// accepted value maps to one position of the volume bar.
constexpr int kMaxVolumePercent =
    (static_cast<int>(kVolumeSteps.size()) - 1) * kPercentPerVolumePosition;

// A trailing '%' is optional: "60%" and "60" give the same value. from_chars must use every
// remaining character, so "60x" and a lone "%" fail; a sign is parsed, so "-20" is rejected only
// by the range check, as is any value that is not a whole step.
void SetVolume(BatchOptions& o, const std::string& v) {
  int percent = -1;
  std::string_view digits = v;
  if (digits.ends_with('%')) digits.remove_suffix(1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), percent);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      percent < 0 || percent > kMaxVolumePercent || percent % kPercentPerVolumePosition != 0)
    throw CliUsageError("--volume takes a percentage from 0 to 200 in steps of 20, not '" + v +
                        "'");
  o.volumePercent = percent;
}

// "auto" stores kAutomaticFilesAtOnce; anything else must be a whole number from 1 to
// kMaxFilesAtOnce, so "0" and "2 " are rejected.
void SetJobs(BatchOptions& o, const std::string& v) {
  if (v == "auto") {
    o.jobs = kAutomaticFilesAtOnce;
    return;
  }
  int jobs = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), jobs);
  if (v.empty() || error != std::errc() || end != v.data() + v.size() || jobs < 1 ||
      jobs > kMaxFilesAtOnce)
    throw CliUsageError("--jobs takes a number of files from 1 to " +
                        std::to_string(kMaxFilesAtOnce) + " or auto, not '" + v + "'");
  o.jobs = jobs;
}

// ParseShard returns no value for bad text, so the empty optional it leaves is the error check.
void SetShard(BatchOptions& o, const std::string& v) {
  o.shard = ParseShard(v);
  if (!o.shard)
    throw CliUsageError("--shard takes K/N, a share K (from 0) of N, with K below N, not '" + v +
                        "'");
}

// Names are matched whole, never split at '=', so each form of --replace-source is a row of its
// own. A later option overwrites an earlier one: "--letterbox --no-letterbox" leaves false.
const BatchOption kOptions[] = {
    {"--help", false, [](BatchOptions& o, const std::string&) { o.help = true; }},
    {"--list-formats", false, [](BatchOptions& o, const std::string&) { o.listFormats = true; }},
    {"--format", true, [](BatchOptions& o, const std::string& v) { o.format = v; }},
    {"--out", true, [](BatchOptions& o, const std::string& v) { o.outputFolder = v; }},
    {"--video-quality", true, [](BatchOptions& o, const std::string& v) { o.videoQuality = v; }},
    {"--audio-quality", true, [](BatchOptions& o, const std::string& v) { o.audioQuality = v; }},
    {"--size", true, [](BatchOptions& o, const std::string& v) { o.size = v; }},
    {"--fps", true, [](BatchOptions& o, const std::string& v) { o.frameRate = v; }},
    {"--channels", true, [](BatchOptions& o, const std::string& v) { o.channels = v; }},
    {"--volume", true, SetVolume},
    {"--aspect", true, [](BatchOptions& o, const std::string& v) { o.aspect = v; }},
    {"--letterbox", false, [](BatchOptions& o, const std::string&) { o.letterbox = true; }},
    {"--no-letterbox", false, [](BatchOptions& o, const std::string&) { o.letterbox = false; }},
    {"--overwrite", false, [](BatchOptions& o, const std::string&) { o.overwrite = true; }},
    {"--jobs", true, SetJobs},
    {"--no-keep-dates", false, [](BatchOptions& o, const std::string&) { o.keepDates = false; }},
    {"--files-from", true, [](BatchOptions& o, const std::string& v) { o.filesFrom = v; }},
    {"-0", false, [](BatchOptions& o, const std::string&) { o.nulSeparated = true; }},
    {"--shard", true, SetShard},
    {"--keep-tree", true, [](BatchOptions& o, const std::string& v) { o.keepTreeRoot = v; }},
    {"--skip-existing", false, [](BatchOptions& o, const std::string&) { o.skipExisting = true; }},
    {"--report", true, [](BatchOptions& o, const std::string& v) { o.report = v; }},
    {"--summary", false, [](BatchOptions& o, const std::string&) { o.summary = true; }},
    {"--replace-source", false,
     [](BatchOptions& o, const std::string&) { o.replaceSource = SourceReplacement::Trash; }},
    {"--replace-source=trash", false,
     [](BatchOptions& o, const std::string&) { o.replaceSource = SourceReplacement::Trash; }},
    {"--replace-source=delete", false,
     [](BatchOptions& o, const std::string&) { o.replaceSource = SourceReplacement::Delete; }},
    {"--keep-stopped-part", false,
     [](BatchOptions& o, const std::string&) { o.keepStoppedPart = true; }},
};

// Options that exclude each other, or need another: the first is given and the test
// holds, then the text says why the command line is wrong.
const struct {
  // True when the options are wrong together; rows are checked in order and only the first one
  // that holds is reported.
  bool (*wrong)(const BatchOptions&);
  const char* why;
} kConflicts[] = {
    {[](const BatchOptions& o) { return o.skipExisting && o.overwrite; },
     "--skip-existing and --overwrite exclude each other"},
    {[](const BatchOptions& o) {
       return o.replaceSource != SourceReplacement::Off && !o.outputFolder.empty();
     },
     "--replace-source writes each output beside its source: leave out --out"},
    {[](const BatchOptions& o) {
       return o.replaceSource != SourceReplacement::Off && !o.keepTreeRoot.empty();
     },
     "--replace-source writes each output beside its source: leave out --keep-tree"},
    {[](const BatchOptions& o) { return o.replaceSource != SourceReplacement::Off && o.overwrite; },
     "--replace-source never writes over a file: leave out --overwrite"},
    {[](const BatchOptions& o) {
       // An output folder is required only when sources are not replaced, since replaced sources
       // get their outputs beside them.
       return o.replaceSource == SourceReplacement::Off && o.outputFolder.empty();
     },
     "--out is missing"},
    {[](const BatchOptions& o) { return o.nulSeparated && !o.filesFrom; },
     "-0 is for the list of --files-from"},
    {[](const BatchOptions& o) { return o.files.empty() && !o.filesFrom; }, "no files to convert"},
};

// A linear search for an exact name; null for anything not in kOptions, such as "--out=DIR".
const BatchOption* FindOption(std::string_view name) {
  const auto* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const BatchOption& o) { return o.name == name; });
  return option == std::end(kOptions) ? nullptr : option;
}

}  // namespace

// {"--format", "mp4"} is the batch form; a file name first, or "--help" first, is not.
bool IsBatchCommandLine(const std::vector<std::string>& args) {
  // "--help" alone is the engine form's; after a batch option it is the batch form's.
  return !args.empty() && args.front() != "--help" && FindOption(args.front()) != nullptr;
}

// The arguments are walked once; an option that takes a value consumes the next argument by
// advancing i past it.
BatchOptions ParseBatchArguments(const std::vector<std::string>& args) {
  BatchOptions options;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" nothing is looked up, so a file named like an option is still a file.
    const BatchOption* option = optionsEnded ? nullptr : FindOption(arg);
    // Besides "-0", which is in the table, an argument starting with a single dash is taken as a
    // file.
    if (option == nullptr && (optionsEnded || !arg.starts_with("--"))) {
      options.files.push_back(arg);
      continue;
    }
    // "--" is not in kOptions but starts with "--", so it reaches this check rather than becoming
    // a file.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (option == nullptr) throw CliUsageError("unknown option " + arg);
    std::string value;
    if (option->takesValue) {
      // An option that takes a value cannot be the last argument.
      if (i + 1 == args.size()) throw CliUsageError(arg + " needs a value");
      value = args[++i];
    }
    option->apply(options, value);
  }
  // Help and the format list need no other option, so they skip the --format and conflict checks.
  if (options.help || options.listFormats) return options;
  if (options.summary) {
    // With --summary the files are the reports to total, so at least one is needed, but no format.
    if (options.files.empty()) throw CliUsageError("--summary needs the report files to read");
    return options;
  }
  if (options.format.empty()) throw CliUsageError("--format is missing");
  // Conflicts apply to conversion runs only.
  for (const auto& conflict : kConflicts) {
    if (conflict.wrong(options)) throw CliUsageError(conflict.why);
  }
  return options;
}

// Lists the options of kOptions and the exit statuses; the text ends in a line feed.
std::string BatchUsage() {
  return "usage: flarovex-cli --format NAME --out DIR [--video-quality Q] [--audio-quality Q]\n"
         "                    [--size TEXT] [--fps TEXT] [--channels Stereo|Mono]\n"
         "                    [--volume PERCENT] [--aspect Original|4:3|16:9]\n"
         "                    [--letterbox|--no-letterbox] [--overwrite] [--jobs N|auto]\n"
         "                    [--no-keep-dates] [--files-from LIST [-0]] [--shard K/N]\n"
         "                    [--keep-tree ROOT] [--skip-existing] [--report FILE]\n"
         "                    [--replace-source[=delete]] [--keep-stopped-part] FILE...\n"
         "       flarovex-cli --list-formats\n"
         "       flarovex-cli --summary REPORT...\n"
         "Converts the files with the program's settings for the format, named by its short\n"
         "name or its caption (--list-formats lists both), one after the other, or --jobs N\n"
         "at once (auto: one at a time for formats whose encoder uses every core, as many as\n"
         "there are cores for the others).\n"
         "Outputs keep their source's tags and file date unless --no-keep-dates is given.\n"
         "\n"
         "Large libraries, one share per process or machine:\n"
         "  --files-from LIST  the files named in LIST too, one a line (\"-\": standard\n"
         "                     input); with -0 each ends in a NUL instead\n"
         "  --shard K/N        only share K (from 0) of N: the list sorted, then every N-th\n"
         "                     from the K-th; the same share on every machine\n"
         "  --keep-tree ROOT   each output at its input's path below ROOT, under --out\n"
         "  --skip-existing    an input whose output exists is skipped, not numbered:\n"
         "                     a run stopped at any moment can simply be run again\n"
         "  --report FILE      one JSON line per input appended to FILE, which many\n"
         "                     processes may share; --summary REPORT... totals reports\n"
         "  --replace-source   each output is written beside its source and checked (it\n"
         "                     plays to the end and lasts as long); only then the source\n"
         "                     goes to the trash (=delete: is deleted) and the output takes\n"
         "                     its dates; a failed check keeps the source\n"
         "\n"
         "A file stopped by Ctrl-C leaves no output, or with --keep-stopped-part the part\n"
         "converted as NAME (stopped at M:SS).EXT, which a later conversion of the file\n"
         "replaces.\n"
         "\n"
         "Exit status: 0 all done or skipped; 1 a file failed and will fail again (not\n"
         "media, a format it cannot take); 75 stopped (SIGTERM, SIGHUP) or a file failed\n"
         "for a reason a later run may mend (no space, an I/O error); 2 bad arguments;\n"
         "130 stopped by Ctrl-C.\n";
}
