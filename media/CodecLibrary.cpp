/*
 * Defines CodecLibrary and its lavc libavcodec table, with versioned and plain file names.
 */
#include "media/CodecLibrary.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(CodecLibrary, AVCodecFunctions, lavc,
                        "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                        "libavcodec.so")
