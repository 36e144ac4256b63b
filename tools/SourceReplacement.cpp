/*
 * ReplaceSource lets the output stand for the source only when it plays to its end and lasts about
 * as long as the source. It then deletes the source or moves it to the trash. Where the source
 * held the plain output name, the output takes that name. The output then gets the source's access
 * and modification times. Every failure before the source is removed keeps the source and reports
 * why; a rejected output is also removed.
 */
#include "tools/SourceReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

#include "base/FileNames.h"
#include "media/PlaybackCheck.h"
#include "tools/FreedesktopTrash.h"

namespace {

constexpr double kLengthShare = 0.01;
constexpr double kLengthSeconds = 0.5;

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// Why the output may not stand for the source, or empty when it may.
std::string CheckProblem(const std::string& source, const std::string& output) {
  const PlaybackCheck check = CheckPlayback(output);
  if (!check.played) return "the output does not play to its end: " + check.problem;
  const std::optional<double> sourceSeconds = StatedSeconds(source);
  if (!sourceSeconds) return "the source's length cannot be read";
  if (!LastsAsLong(check.seconds, *sourceSeconds))
    return "the output lasts " + SecondsText(check.seconds) + ", the source " +
           SecondsText(*sourceSeconds);
  return {};
}

}  // namespace

bool LastsAsLong(double outputSeconds, double sourceSeconds) {
  return std::abs(outputSeconds - sourceSeconds) <=
         std::max(kLengthShare * sourceSeconds, kLengthSeconds);
}

ReplacementResult ReplaceSource(const std::string& source, const std::string& output,
                                const std::string& plainOutput, SourceReplacement how) {
  ReplacementResult result;
  result.output = output;
  const auto keep = [&](int error, const std::string& problem) {
    result.error = error;
    result.problem = problem + "; the source is kept";
    return result;
  };
  struct stat sourceStatus {};
  // Read first, so the source's times are still known after it is gone.
  if (::stat(source.c_str(), &sourceStatus) != 0)
    return keep(errno, source + ": " + ErrorText(errno));
  if (const std::string problem = CheckProblem(source, output); !problem.empty()) {
    // This run made it; left, a run again would take it for a finished output.
    ::unlink(output.c_str());
    return keep(0, problem + " (the output is removed)");
  }
  if (how == SourceReplacement::Delete) {
    if (::unlink(source.c_str()) != 0)
      return keep(errno, "cannot delete " + source + ": " + ErrorText(errno));
  } else {
    const TrashResult trashed = MoveToTrash(source);
    // The hint names the delete mode, which needs no trash on the file system.
    if (trashed.error != 0)
      return keep(trashed.error, trashed.problem + " (--replace-source=delete deletes instead)");
  }
  result.replaced = true;
  // The source held the output's own name: now it is free.
  if (plainOutput == source && output != source &&
      ::renameat2(AT_FDCWD, output.c_str(), AT_FDCWD, source.c_str(), RENAME_NOREPLACE) == 0)
    result.output = source;
  const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
  // A failure here sets only the problem text: the replacement stands and the error stays 0.
  if (::utimensat(AT_FDCWD, result.output.c_str(), times, 0) != 0)
    result.problem = "the output's dates were not set: " + ErrorText(errno);
  return result;
}
