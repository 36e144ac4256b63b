#pragma once
// Loads the media libraries and the support library as one set.
// Call from one thread, before any worker uses the tables.

#include <string>

#include "media/LibraryModule.h"

// Loads avcodec, avformat, avutil, swscale, swresample and the support library, in
// that order, stopping at the first failure; a failed load leaves nothing loaded.
// `folder` (may be empty) is searched before the system's library path. Once loaded,
// later calls return true and ignore their arguments.
bool LoadMediaLibraries(const std::string& folder, bool versioned,
                        LibrarySearch search = LibrarySearch::FolderThenSystem);
bool MediaLibrariesLoaded();
// The last load failure; empty after a success.
const std::string& MediaLibrariesError();
void UnloadMediaLibraries();

// The libraries' log level as it was right after loading.
int MediaLibrariesLogLevel();
// "libavcodec 59.37.100, libavformat ..." of the loaded set; empty when not loaded.
std::string MediaLibrariesVersions();
