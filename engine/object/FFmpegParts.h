#pragma once
// What an engine object (TCustomFFmpeg, engine/Engine.h) holds, kept out of the public
// header: the record its members and its tests reach through parts_.

#include <vector>

#include "engine/Engine.h"
#include "engine/codecs/OpenCodecs.h"
#include "engine/files/EngineFiles.h"
#include "engine/object/PauseGate.h"
#include "engine/options/EngineOptions.h"
#include "engine/options/LibraryOptions.h"
#include "engine/picture/FrameHook.h"

struct TCustomFFmpeg::Parts {
  EngineOptions options;
  std::vector<InputFile> inputs;
  std::vector<OutputFile> outputs;
  // Options set by name for the libraries' tables, until the files and streams they
  // are meant for are opened.
  LibraryOptions library;
  THookChain hookChain;  // video hook modules added with "vhook"
  // Codecs opened by the current run; what a run left open is closed at its end.
  OpenCodecs openCodecs;
  PauseGate pauseGate;
};
