#include "UtilLibrary.h"

#include <string>

FLAROVEX_DEFINE_LIBRARY(UtilLibrary, AVUtilFunctions, lavu,
                        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR), "libavutil.so")
