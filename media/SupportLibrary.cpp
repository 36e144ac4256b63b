#include "media/SupportLibrary.h"

// The C runtime has one name whatever the versioned flag says.
FLAROVEX_DEFINE_LIBRARY(SupportLibrary, MyUtilFunctions, myutil, "libc.so.6", "libc.so.6")
