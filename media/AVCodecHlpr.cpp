/*
 * Defines the lavc libavcodec table, with versioned and plain file names.
 */
#include "AVCodecHlpr.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(AVCodecHlpr, AVCodecFunctions, lavc,
                        "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                        "libavcodec.so")
