/*
 * Defines the lavu libavutil table, with versioned and plain file names.
 */
#include "AVUtilHlpr.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(AVUtilHlpr, AVUtilFunctions, lavu,
                        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR), "libavutil.so")
