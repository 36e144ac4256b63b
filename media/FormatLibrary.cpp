/*
 * Defines the lavf table and the FormatLibrary module for libavformat.
 */
#include "media/FormatLibrary.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(FormatLibrary, AVFormatFunctions, lavf,
                        "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
                        "libavformat.so")
