// Flarovex entry point. Until the main window exists it reports whether the media
// libraries load from the "Common" folder next to the program (or the system).

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "FloatingPoint.h"
#include "MediaLibraries.h"

int main() {
  FloatingPointExceptionsMasked maskedFloatingPoint;
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  std::string common = error ? std::string() : (program.parent_path() / "Common").string();

  if (!LoadMediaLibraries(common, true)) {
    std::fprintf(stderr, "Flarovex: media libraries not loaded: %s\n",
                 MediaLibrariesError().c_str());
    return 1;
  }
  std::printf("Flarovex: media libraries loaded: %s\n", MediaLibrariesVersions().c_str());
  return 0;
}
