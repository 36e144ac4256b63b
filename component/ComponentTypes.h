#pragma once
// The engine component's enumerations and the shapes of its five events.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"

enum TLogLevel { llQuiet, llError, llInfo, llDebug, llAll };

// Events carry no sender; AIndex is the task's position in the list, or -1 (the end of a
// run, or a log line from a thread that runs no task).
using TProgressEvent =
    std::function<void(int AIndex, int AFrameNumber, int AFPS, int ACurrentDuration, float AQuality,
                       float ABitRate, int64_t ACurrentSize, int ATotalOutputDuration)>;
using TTerminateEvent =
    std::function<void(int AIndex, bool AFinished, bool AException, const std::string& AMessage)>;
using TCustomHookEvent = std::function<void(int AIndex, THookBitmap& ABitmap, int AFrameNumber,
                                            int64_t APTS, bool& AUpdate, bool& AStopHook)>;
using TBeforeHookEvent = std::function<void(int AIndex, int64_t APTS, THookAction& AHookAction)>;
using TLogEvent = std::function<void(int AIndex, TLogLevel ALogLevel, const std::string& AMsg)>;

// The engine's verbosity for a component log level: llQuiet is -1, llAll is 3.
constexpr int EngineVerbosity(TLogLevel level) { return static_cast<int>(level) - 1; }
