/*
 * Returns the version text the build defines as a macro, fixed when the program is compiled.
 */
#include "base/ProgramVersion.h"

const char* ProgramVersion() { return FLAROVEX_VERSION; }
