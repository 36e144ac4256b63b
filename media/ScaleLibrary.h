#pragma once
// libswscale: pixel format conversion and scaling.

extern "C" {
#include <libswscale/swscale.h>
}

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_SWSCALE_ENTRIES(X) \
  X(swscale_version) X(sws_getContext) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext) \
  X(sws_isSupportedInput) X(sws_isSupportedOutput) X(sws_setColorspaceDetails) \
  X(sws_getCoefficients)
// clang-format on

FLAROVEX_FUNCTION_TABLE(SwScaleFunctions, FLAROVEX_SWSCALE_ENTRIES);

extern const SwScaleFunctions& lsws;
LibraryModule& ScaleLibrary();
