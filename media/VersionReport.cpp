/*
 * Builds the --version text, loading the media libraries from the program's Common folder to list
 * their versions or the failure.
 */
#include "media/VersionReport.h"

#include "base/ProgramVersion.h"
#include "media/MediaLibraries.h"
#include "media/ProgramFolder.h"

std::string VersionReport(const std::string& program) {
  std::string text = program + " " + ProgramVersion() + "\n";
  if (LoadMediaLibraries(MediaLibraryFolder(), true))
    text += MediaLibrariesVersions() + "\n";
  else
    text += "media libraries not loaded: " + MediaLibrariesError() + "\n";
  return text;
}
