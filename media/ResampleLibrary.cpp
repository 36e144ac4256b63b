/*
 * Defines the libswresample module behind lswr, named by its major-versioned soname or the plain
 * one.
 */
#include "media/ResampleLibrary.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(ResampleLibrary, SwResampleFunctions, lswr,
                        "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
                        "libswresample.so")
