/*
 * Loads the six modules of kLibraries in table order through LibraryModule and checks each media
 * library's major version at run time against the header it was compiled with. On any failure it
 * unloads the whole set. The state is process-wide: a loaded flag, the text of the last failure
 * and the log level read just after loading. The version text is built from the same table.
 */
#include "media/MediaLibraries.h"

#include <atomic>

#include "media/CodecLibrary.h"
#include "media/FormatLibrary.h"
#include "media/ResampleLibrary.h"
#include "media/ScaleLibrary.h"
#include "media/SupportLibrary.h"
#include "media/UtilLibrary.h"

namespace {

// Set only after the whole set has loaded and passed its checks; UnloadMediaLibraries clears it
// before releasing anything.
std::atomic<bool> loaded{false};
// Each module's Load writes its failure message straight into this string.
std::string lastError;
int libraryLogLevel = 0;

// The set in load order, with the header version each was compiled against: a
// library of another major version has other structure layouts and must not be used.
struct MediaLibrary {
  // An accessor rather than a reference, so each module's static object is built when first asked
  // for.
  LibraryModule& (*module)();
  const char* name;
  unsigned (*version)();
  unsigned expectedMajor;
  bool fromFolder;  // false: the C runtime, which only the system provides
};

// The support library has no version function, so it skips both the major-version check and the
// version text.
const MediaLibrary kLibraries[] = {
    {CodecLibrary, "libavcodec", [] { return lavc.avcodec_version(); }, LIBAVCODEC_VERSION_MAJOR,
     true},
    {FormatLibrary, "libavformat", [] { return lavf.avformat_version(); },
     LIBAVFORMAT_VERSION_MAJOR, true},
    {UtilLibrary, "libavutil", [] { return lavu.avutil_version(); }, LIBAVUTIL_VERSION_MAJOR, true},
    {ScaleLibrary, "libswscale", [] { return lsws.swscale_version(); }, LIBSWSCALE_VERSION_MAJOR,
     true},
    {ResampleLibrary, "libswresample", [] { return lswr.swresample_version(); },
     LIBSWRESAMPLE_VERSION_MAJOR, true},
    {SupportLibrary, nullptr, nullptr, 0, false},
};

bool LoadOne(const MediaLibrary& library, const std::string& folder, bool versioned,
             LibrarySearch search) {
  LibraryModule& module = library.module();
  // An empty folder makes Load use only the dynamic linker's normal search, whatever `search`
  // says.
  if (!module.Load(lastError, versioned, library.fromFolder ? folder : std::string(), search)) {
    return false;
  }
  // AV_VERSION_MAJOR takes the top part of the packed version; for example, 59.37.100 gives 59.
  if (library.version != nullptr && AV_VERSION_MAJOR(library.version()) != library.expectedMajor) {
    lastError = "Load libraray " + module.FileName() + " error: major version " +
                std::to_string(AV_VERSION_MAJOR(library.version())) + " found, " +
                std::to_string(library.expectedMajor) + " required";
    return false;
  }
  return true;
}

}  // namespace

bool LoadMediaLibraries(const std::string& folder, bool versioned, LibrarySearch search) {
  if (loaded) return true;
  lastError.clear();
  bool ok = true;
  for (const MediaLibrary& library : kLibraries) {
    // The loop stops at the first failure, and lastError keeps that module's message.
    if (!(ok = LoadOne(library, folder, versioned, search))) break;
  }
  if (!ok) {
    // Unloads every module, including any never loaded, which return at once; lastError is left as
    // it was.
    UnloadMediaLibraries();
    return false;
  }
  // Read only after all modules have loaded, since lavu's table is empty until then.
  libraryLogLevel = lavu.av_log_get_level();
  loaded = true;
  return true;
}

bool MediaLibrariesLoaded() { return loaded; }

const std::string& MediaLibrariesError() { return lastError; }

void UnloadMediaLibraries() {
  loaded = false;
  for (const MediaLibrary& library : kLibraries) library.module().Unload();
}

int MediaLibrariesLogLevel() { return libraryLogLevel; }

std::string MediaLibrariesVersions() {
  if (!loaded) return {};
  std::string text;
  for (const MediaLibrary& library : kLibraries) {
    if (library.version == nullptr) continue;
    // Prints each packed version as major.minor.micro, for example "libavformat 59.27.100".
    unsigned v = library.version();
    if (!text.empty()) text += ", ";
    text += std::string(library.name) + " " + std::to_string(AV_VERSION_MAJOR(v)) + "." +
            std::to_string(AV_VERSION_MINOR(v)) + "." + std::to_string(AV_VERSION_MICRO(v));
  }
  return text;
}
