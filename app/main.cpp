// Flarovex, the desktop video converter.

#include "app/launch/WindowProgram.h"
#include "media/FloatingPoint.h"
#include "media/SmallPages.h"

int main(int argc, char** argv) {
  // The guard lives until main returns, so it spans the whole window program.
  FloatingPointExceptionsMasked maskedFloatingPoint;
  KeepToSmallPages();
  return RunWindowProgram(argc, argv);
}
