#pragma once
// One shared library loaded at run time, with a typed table of its entry points.
//
// Each library module declares its table with FLAROVEX_FUNCTION_TABLE over a list
// of entry point names; every field takes its type from the library's own header
// (decltype of the declared function), so a call with a wrong signature cannot compile.

#include <string>
#include <string_view>

// Where a library file is looked for.
enum class LibrarySearch {
  FolderThenSystem,  // folder/name first, then the dynamic linker's normal search
  FolderOnly,        // folder/name only (used to prove which file a load took)
};

class LibraryModule;

// Handed to a table's Resolve: looks up one entry point by name.
class EntryResolver {
 public:
  explicit EntryResolver(LibraryModule& module) : module_(module) {}
  template <class Fn>
  bool Entry(const char* name, Fn& slot) {
    void* address = Lookup(name);
    if (address == nullptr) return false;
    slot = reinterpret_cast<Fn>(address);
    return true;
  }

 private:
  void* Lookup(const char* name);
  LibraryModule& module_;
};

// Loader state of one library. Not thread-safe: loading and unloading happen on one
// thread before any worker uses the tables.
class LibraryModule {
 public:
  using ResolveFn = bool (*)(EntryResolver&);
  using ClearFn = void (*)();

  LibraryModule(std::string_view versionedName, std::string_view plainName, ResolveFn resolve,
                ClearFn clear);
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;

  // Loads the library (unless held) and resolves its table (unless resolved).
  // On failure stores the message in Error() and copies it to `error`.
  bool Load(std::string& error, bool versioned, const std::string& folder = {},
            LibrarySearch search = LibrarySearch::FolderThenSystem);
  // Releases the library and clears its table.
  void Unload();

  bool Loaded() const { return handle_ != nullptr; }
  bool Resolved() const { return resolved_; }
  const std::string& Error() const { return error_; }
  // The file name the versioned flag of the last load chose.
  const std::string& FileName() const { return versioned_ ? versionedName_ : plainName_; }

 private:
  friend class EntryResolver;
  bool Fail(std::string& error, std::string message);

  const std::string versionedName_;
  const std::string plainName_;
  const ResolveFn resolve_;
  const ClearFn clear_;
  void* handle_ = nullptr;
  bool versioned_ = true;
  bool resolved_ = false;
  std::string error_;
};

#define FLAROVEX_ENTRY_FIELD(name) decltype(&::name) name = nullptr;
#define FLAROVEX_ENTRY_RESOLVE(name) &&resolver.Entry(#name, table.name)

// struct Type { one typed pointer per name; static Resolve(resolver, table) }.
#define FLAROVEX_FUNCTION_TABLE(Type, LIST)                     \
  struct Type {                                                 \
    LIST(FLAROVEX_ENTRY_FIELD)                                  \
    static bool Resolve(EntryResolver& resolver, Type& table) { \
      return true LIST(FLAROVEX_ENTRY_RESOLVE);                 \
    }                                                           \
  }

// Defines the process-wide table `tableRef` and the module accessor `Module()`.
#define FLAROVEX_DEFINE_LIBRARY(Module, Type, tableRef, versionedName, plainName)       \
  namespace {                                                                           \
  Type Module##Table;                                                                   \
  }                                                                                     \
  const Type& tableRef = Module##Table;                                                 \
  LibraryModule& Module() {                                                             \
    static LibraryModule module(                                                        \
        versionedName, plainName,                                                       \
        [](EntryResolver& resolver) { return Type::Resolve(resolver, Module##Table); }, \
        [] { Module##Table = Type{}; });                                                \
    return module;                                                                      \
  }
