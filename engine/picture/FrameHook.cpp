/*
 * Loads video hook modules as shared libraries and chains their Process entry points. LoadModule
 * keeps a process-wide list guarded by a mutex, so each file name, compared without regard to
 * case, is opened once and never closed. THookChain::Add resolves the entry points and runs
 * Configure, and appends the entry only when every step succeeds. Run calls each entry's Process
 * in the order the entries were added, and Clear calls each Release that exists before emptying
 * the chain.
 */
#include "engine/picture/FrameHook.h"

#include <dlfcn.h>
#include <strings.h>

#include <mutex>

#include "media/UtilLibrary.h"

namespace {

struct LoadedModule {
  std::string fileName;
  void* handle;
};

std::mutex modulesMutex;  // protects modules
std::vector<LoadedModule> modules;

// A module is loaded once per process and stays loaded: its code may run in any engine.
void* LoadModule(const std::string& fileName) {
  std::lock_guard lock(modulesMutex);
  for (const LoadedModule& m : modules) {
    if (strcasecmp(m.fileName.c_str(), fileName.c_str()) == 0) return m.handle;
  }
  // RTLD_NOW resolves all of the module's symbols at load, so a missing dependency fails here and
  // not during a frame.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    lavu.av_log(nullptr, AV_LOG_ERROR, "%s\n", error != nullptr ? error : "cannot load module");
    return nullptr;
  }
  modules.push_back({fileName, handle});
  return handle;
}

}  // namespace

int THookChain::Add(const std::vector<std::string>& args) {
  if (args.empty()) return -2;
  void* module = LoadModule(args[0]);
  if (module == nullptr) return -1;
  auto configure = reinterpret_cast<THookConfigure>(dlsym(module, "Configure"));
  Entry entry;
  entry.process = reinterpret_cast<THookProcess>(dlsym(module, "Process"));
  entry.release = reinterpret_cast<THookRelease>(dlsym(module, "Release"));
  if (entry.process == nullptr) {
    lavu.av_log(nullptr, AV_LOG_ERROR, "Failed to find Process entrypoint in %s\n",
                args[0].c_str());
    return -2;
  }
  if (configure == nullptr && args.size() > 1) {
    lavu.av_log(nullptr, AV_LOG_ERROR, "Failed to find Configure entrypoint in %s\n",
                args[0].c_str());
    return -2;
  }
  if (configure != nullptr) {
    // Configure takes non-const char*, so it gets writable copies. The argv array is
    // null-terminated, and argc counts the module name in args[0].
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (configure(&entry.context, static_cast<int>(args.size()), argv.data()) != 0) {
      lavu.av_log(nullptr, AV_LOG_ERROR, "Failed to Configure %s\n", args[0].c_str());
      return -22;
    }
  }
  entries_.push_back(entry);
  return 0;
}

void THookChain::Run(THookPicture* picture, AVPixelFormat format, int width, int height,
                     int64_t ptsUs) const {
  for (const Entry& entry : entries_)
    entry.process(entry.context, picture, format, width, height, ptsUs);
}

void THookChain::Clear() {
  for (const Entry& entry : entries_) {
    if (entry.release != nullptr) entry.release(entry.context);
  }
  entries_.clear();
}
