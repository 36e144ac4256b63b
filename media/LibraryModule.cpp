#include "media/LibraryModule.h"

#include <dlfcn.h>

#include <utility>

namespace {

std::string LastDlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

std::string FormatError(const char* format, const std::string& a, const std::string& b,
                        const std::string& c = {}) {
  std::string text = format;
  for (const std::string* arg : {&a, &b, &c}) {
    auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *arg);
  }
  return text;
}

}  // namespace

void* EntryResolver::Lookup(const char* name) {
  dlerror();
  void* address = dlsym(module_.handle_, name);
  if (address == nullptr) {
    module_.error_ =
        FormatError("Load function %s@%s error: %s", name, module_.FileName(), LastDlError());
  }
  return address;
}

LibraryModule::LibraryModule(std::string_view versionedName, std::string_view plainName,
                             ResolveFn resolve, ClearFn clear)
    : versionedName_(versionedName), plainName_(plainName), resolve_(resolve), clear_(clear) {}

bool LibraryModule::Fail(std::string& error, std::string message) {
  error_ = std::move(message);
  error = error_;
  return false;
}

bool LibraryModule::Load(std::string& error, bool versioned, const std::string& folder,
                         LibrarySearch search) {
  versioned_ = versioned;
  const std::string& name = FileName();
  if (handle_ == nullptr) {
    // The folder comes first so that libraries shipped with the program win over the
    // system's; RTLD_LOCAL keeps their symbols out of the global namespace. The code stays
    // mapped after Unload (RTLD_NODELETE): the libraries and their dependencies register
    // exit handlers and thread-local destructors that must never outlive it.
    if (!folder.empty()) {
      std::string path = folder;
      if (path.back() != '/') path += '/';
      handle_ = dlopen((path + name).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    if (handle_ == nullptr && (folder.empty() || search == LibrarySearch::FolderThenSystem)) {
      handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    if (handle_ == nullptr) {
      return Fail(error, FormatError("Load libraray %s error: %s", name, LastDlError()));
    }
  }
  if (!resolved_) {
    EntryResolver resolver(*this);
    if (!resolve_(resolver)) {
      error = error_;
      return false;
    }
    resolved_ = true;
  }
  return true;
}

void LibraryModule::Unload() {
  if (handle_ == nullptr) return;
  clear_();
  dlclose(handle_);
  handle_ = nullptr;
  resolved_ = false;
}
