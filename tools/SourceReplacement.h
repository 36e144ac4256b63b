#pragma once
// A source given up for its output, safely: the output, written beside the source, must
// play to its end and last as long as the source (within 1% or half a second, whichever
// is more); only then the source goes (to the trash, or deleted), and the output takes
// its dates, and its name where the output's name was taken by the source itself. A
// check that fails removes the output and keeps the source: never are both lost.

#include <string>

#include "tools/BatchArguments.h"

struct ReplacementResult {
  bool replaced = false;
  std::string output;   // where the output now is
  std::string problem;  // why the source was kept
  int error = 0;        // the errno value behind `problem`, or 0 (the check failed)
};

// `output` is the finished output of `source`; `plainOutput` the name it would have had
// without numbering. Needs the media libraries loaded.
ReplacementResult ReplaceSource(const std::string& source, const std::string& output,
                                const std::string& plainOutput, SourceReplacement how);

// Whether an output lasting `outputSeconds` lasts as long as its source.
bool LastsAsLong(double outputSeconds, double sourceSeconds);
