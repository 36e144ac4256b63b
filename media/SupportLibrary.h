#pragma once
// The support library: C-runtime formatting and file functions, taken from the C
// runtime itself so that the engine's files and texts share one runtime with its callers.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/LibraryModule.h"

// clang-format off
#define FLAROVEX_MYUTIL_ENTRIES(X)                                                         \
  X(vsprintf) X(fprintf) X(snprintf) X(fopen) X(ftell) X(fread) X(fwrite) X(fseek) X(fclose) \
  X(strtol) X(strtod)
// clang-format on

#define FLAROVEX_MYUTIL_FIELD(name) decltype(&::name) my_##name = nullptr;
#define FLAROVEX_MYUTIL_RESOLVE(name) &&resolver.Entry(#name, table.my_##name)

struct MyUtilFunctions {
  FLAROVEX_MYUTIL_ENTRIES(FLAROVEX_MYUTIL_FIELD)
  static bool Resolve(EntryResolver& resolver, MyUtilFunctions& table) {
    return true FLAROVEX_MYUTIL_ENTRIES(FLAROVEX_MYUTIL_RESOLVE);
  }
};

extern const MyUtilFunctions& myutil;
LibraryModule& SupportLibrary();
