#pragma once
// Opening an input file: opens and probes a media file (or the media file a script
// names) with the options gathered so far, records what it found back into the option
// values, and adds it to the inputs. Lives for one opening, on the thread that sets the
// engine object up.

#include <string>
#include <vector>

#include "engine/opening/OpeningContext.h"

class InputOpening {
 public:
  explicit InputOpening(const OpeningContext& context);

  // False with the object's LastError() set when the file cannot be opened; the codec
  // names given for it are dropped either way.
  bool Open(const std::string& fileName);

 private:
  // Open without forgetting the codec names on a failure.
  bool TryOpen(const std::string& fileName);
  // The opened output whose target is the same file as the input just read, or null.
  const OutputFile* OutputOfSameFile(const struct stat& read) const;
  void ResetInputFileOptions();
  void SetLastError(const std::string& text) { context_.setLastError(text); }

  OpeningContext context_;
  EngineOptions& options_;
  std::vector<InputFile>& inputFiles_;
  const std::vector<OutputFile>& outputFiles_;
};
