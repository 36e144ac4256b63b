#pragma once
// The batch form of flarovex-cli: files converted with the program's own settings, the
// way the window converts them.
//   --format NAME --out DIR [--video-quality Q] [--audio-quality Q] [--size TEXT]
//   [--fps TEXT] [--channels Stereo|Mono] [--volume PERCENT] [--aspect Original|4:3|16:9]
//   [--letterbox|--no-letterbox] [--overwrite] [--jobs N|auto] [--no-keep-dates]
//   [--files-from LIST [-0]] [--shard K/N] [--keep-tree ROOT] [--skip-existing]
//   [--report FILE] [--replace-source[=delete]]
//   [--keep-stopped-part] FILE...
//   --list-formats
//   --summary REPORT...

#include <optional>
#include <string>
#include <vector>

#include "tools/WorkList.h"

// What becomes of a source whose output passed its check.
enum class SourceReplacement {
  Off,    // it stays
  Trash,  // it goes to the desktop's trash on its own file system
  Delete  // it is deleted (file systems without a trash)
};

struct BatchOptions {
  bool help = false;
  bool listFormats = false;
  bool summary = false;  // the files are reports to total
  std::string format;    // a catalogue caption or short name, any case
  std::string outputFolder;
  std::optional<std::string> videoQuality;
  std::optional<std::string> audioQuality;
  std::optional<std::string> size;
  std::optional<std::string> frameRate;
  std::optional<std::string> channels;
  std::optional<std::string> aspect;
  std::optional<int> volumePercent;
  // Bars around a picture of another shape than its frame (the default), or none.
  std::optional<bool> letterbox;
  bool overwrite = false;
  int jobs = 1;  // files converted at once; 0: as many as suit the format
  bool keepDates = true;
  bool keepStoppedPart = false;  // a file stopped by Ctrl-C keeps what was converted
  std::vector<std::string> files;
  std::optional<std::string> filesFrom;  // a list file, "-" for standard input
  bool nulSeparated = false;             // the list's paths end in NUL, not a line feed
  std::optional<Shard> shard;
  std::string keepTreeRoot;  // empty: outputs all go into the output folder
  bool skipExisting = false;
  std::string report;  // empty: none
  SourceReplacement replaceSource = SourceReplacement::Off;
};

// True when the command line is of the batch form: it starts with one of its options.
bool IsBatchCommandLine(const std::vector<std::string>& args);

// Throws CliUsageError (CliArguments.h) for an unknown option, a missing value, a missing
// --format, --out (unless the sources are replaced) or file, a volume that is no step of
// the volume bar, a --jobs that is neither "auto" nor a count the window offers, a shard
// that is not K/N, or options that exclude each other.
BatchOptions ParseBatchArguments(const std::vector<std::string>& args);

// The usage text of the batch form, ending in a line feed.
std::string BatchUsage();
