#include "SwScaleHlpr.h"

#include <string>

// Defines the libswscale module SwScaleHlpr behind lsws, by its versioned or plain soname.
FLAROVEX_DEFINE_LIBRARY(SwScaleHlpr, SwScaleFunctions, lsws,
                        "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
                        "libswscale.so")
