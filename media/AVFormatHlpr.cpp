/*
 * Defines the lavf libavformat table, with versioned and plain file names.
 */
#include "AVFormatHlpr.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(AVFormatHlpr, AVFormatFunctions, lavf,
                        "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
                        "libavformat.so")
