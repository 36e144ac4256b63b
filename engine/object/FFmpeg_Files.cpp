// TCustomFFmpeg's files: opening them (the work of InputOpening and OutputOpening), and
// what the object tells of them.

#include "engine/object/FFmpegParts.h"
#include "engine/opening/InputOpening.h"
#include "engine/opening/OutputOpening.h"

// Each opener gets a context built from the object's options, library options, file lists, stop
// flag and total output duration, and its error text reaches LastError through SetLastError.
OpeningContext TCustomFFmpeg::MakeOpeningContext() {
  return OpeningContext{
      .options = options_,
      .library = parts_->library,
      .inputs = inputFiles_,
      .outputs = outputFiles_,
      .stopRequested = stopRequested_,
      .totalOutputDurationMs = totalOutputDurationMs_,
      .setLastError = [this](const std::string& text) { SetLastError(text); },
  };
}

bool TCustomFFmpeg::OpenInput(const std::string& fileName) {
  return InputOpening(MakeOpeningContext()).Open(fileName);
}

bool TCustomFFmpeg::OpenOutput(const std::string& fileName) {
  // The name is recorded only when opening succeeded. FinishOutputs later overwrites entry k with
  // the name that output k's target reports.
  if (!OutputOpening(MakeOpeningContext()).Open(fileName)) return false;
  std::lock_guard lock(textMutex_);
  outputNames_.push_back(fileName);
  return true;
}

int TCustomFFmpeg::InputFileCount() const { return static_cast<int>(inputFiles_.size()); }
int TCustomFFmpeg::OutputFileCount() const { return static_cast<int>(outputFiles_.size()); }
// at() throws std::out_of_range for a bad index, while OutputFileName returns an empty string
// instead.
const InputFile& TCustomFFmpeg::Input(int index) const { return inputFiles_.at(index); }
const OutputFile& TCustomFFmpeg::Output(int index) const { return outputFiles_.at(index); }

std::string TCustomFFmpeg::OutputFileName(int index) const {
  std::lock_guard lock(textMutex_);
  return index >= 0 && index < static_cast<int>(outputNames_.size()) ? outputNames_[index] : "";
}
