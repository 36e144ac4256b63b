#pragma once
// libswresample: audio resampling, sample format and channel conversion, drift compensation.

extern "C" {
#include <libswresample/swresample.h>
}

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_SWRESAMPLE_ENTRIES(X)                                              \
  X(swresample_version) X(swr_alloc_set_opts2) X(swr_init) X(swr_convert)           \
  X(swr_set_compensation) X(swr_get_delay) X(swr_free)
// clang-format on

FLAROVEX_FUNCTION_TABLE(SwResampleFunctions, FLAROVEX_SWRESAMPLE_ENTRIES);

extern const SwResampleFunctions& lswr;
LibraryModule& ResampleLibrary();
