#pragma once
// Opening an output file: the container the options chose (or the file name's), its
// streams from the option values, its meta data and its file. Lives for one opening,
// on the thread that sets the engine object up.

#include <string>
#include <vector>

#include "engine/opening/OpeningContext.h"

class OutputOpening {
 public:
  explicit OutputOpening(const OpeningContext& context);

  // False with the object's LastError() set when the file cannot be opened. Forgets the
  // formats given for it either way.
  bool Open(const std::string& fileName);
  // Add one stream to an output file; throw FFMpegException on failure.
  void NewVideoStream(OutputFile& output);
  void NewAudioStream(OutputFile& output);
  void NewSubtitleStream(OutputFile& output);

 private:
  struct StreamKinds {
    bool video = false, audio = false, subtitle = false;
  };
  // What the opened inputs hold; throws on a stream of no known type.
  StreamKinds InputStreamKinds() const;
  bool OpenOutputFile(const std::string& fileName, const AVOutputFormat* format);
  // The opened input that is the same file as `fileName` (through any links), or null.
  const InputFile* InputOfSameFile(const std::string& fileName) const;
  void SetLastError(const std::string& text) { context_.setLastError(text); }

  OpeningContext context_;
  EngineOptions& options_;
  const std::vector<InputFile>& inputFiles_;
  std::vector<OutputFile>& outputFiles_;
};
