#pragma once
// The batch form of flarovex-cli: files converted with the program's own settings, the
// way the window converts them.
//   --format NAME --out DIR [--video-quality Q] [--audio-quality Q] [--size TEXT]
//   [--fps TEXT] [--channels Stereo|Mono] [--volume PERCENT] [--aspect Original|4:3|16:9]
//   [--letterbox|--no-letterbox] [--overwrite] [--jobs N|auto] [--no-keep-dates]
//   [--keep-stopped-part] FILE...
//   --list-formats

#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
  bool help = false;
  bool listFormats = false;
  std::string format;  // a catalogue caption or short name, any case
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
};

// True when the command line is of the batch form: it starts with one of its options.
bool IsBatchCommandLine(const std::vector<std::string>& args);

// Throws CliUsageError (CliArguments.h) for an unknown option, a missing value, a missing
// --format, --out or file, a volume that is no step of the volume bar, or a --jobs that
// is neither "auto" nor a count the window offers.
BatchOptions ParseBatchArguments(const std::vector<std::string>& args);

// The usage text of the batch form, ending in a line feed.
std::string BatchUsage();
