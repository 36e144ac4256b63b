#pragma once
// What an engine object hands to the opening of its files: its option values (which an
// opening reads, and writes back what it found), the options set by name, its files,
// its stop request and the whole length progress reports give, and where a failure's
// text goes. The object outlives every opening.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/EngineFiles.h"
#include "engine/options/EngineOptions.h"
#include "engine/options/LibraryOptions.h"

struct OpeningContext {
  EngineOptions& options;
  LibraryOptions& library;
  std::vector<InputFile>& inputs;
  std::vector<OutputFile>& outputs;
  const std::atomic<bool>& stopRequested;
  std::atomic<int>& totalOutputDurationMs;
  // Sets the object's LastError().
  std::function<void(const std::string& text)> setLastError;
};
