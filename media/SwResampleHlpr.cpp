#include "SwResampleHlpr.h"

#include <string>

// Defines the libswresample module SwResampleHlpr behind lswr, by its versioned or plain soname.
FLAROVEX_DEFINE_LIBRARY(SwResampleHlpr, SwResampleFunctions, lswr,
                        "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
                        "libswresample.so")
