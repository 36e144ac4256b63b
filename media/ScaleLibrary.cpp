#include "media/ScaleLibrary.h"

#include <string>

// Defines the libswscale module behind lsws, by its versioned soname or the plain one.
FLAROVEX_DEFINE_LIBRARY(ScaleLibrary, SwScaleFunctions, lsws,
                        "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
                        "libswscale.so")
