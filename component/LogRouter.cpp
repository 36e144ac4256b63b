/*
 * Receives library log messages, prefixes each new line with its logging object's name, joins
 * fragments per thread and dispatches whole lines to the registered components. Callback does the
 * text work and takes a snapshot under the registry mutex, then calls the components without it. A
 * per-component in-flight count, raised in the snapshot and lowered afterwards, lets Unregister
 * wait before it drops an entry.
 */
#include "component/LogRouter.h"

#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "component/EngineComponent.h"
#include "component/LogList.h"
#include "engine/Engine.h"

extern "C" {
#include <libavutil/log.h>
}

// The router's only way into a component.
struct LogRouterDispatch {
  // Reaches the component's private line handler, which is open to this struct as a friend.
  static void Line(TCustomVUDozuvEVA& component, ThreadId caller, int level,
                   const std::string& line) {
    component.RouteLibraryLine(caller, level, line);
  }
};

namespace LogRouter {
namespace {

constexpr size_t kLineBufferBytes = 2048;

struct Registered {
  TCustomVUDozuvEVA* component;
  // Counts the dispatches that took this component into their snapshot and have not yet finished.
  int dispatchesInFlight;
  // Set by Unregister so that new snapshots skip the component while it waits to be removed.
  bool leaving;
};

struct Registry {
  std::mutex mutex;  // protects components, logList
  std::condition_variable dispatchEnded;
  std::vector<Registered> components;
  TLogList logList;
};

// Never destroyed: detached worker threads may still log while the program exits.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

Registered* Find(Registry& registry, TCustomVUDozuvEVA* component) {
  for (Registered& entry : registry.components) {
    if (entry.component == component) return &entry;
  }
  return nullptr;
}

// Library levels from most to least severe, with the engine level each one maps to.
struct LevelStep {
  int libraryLevel;
  int engineLevel;
};
// Lower library numbers are more severe; the first step whose level the message does not exceed
// gives the engine level.
constexpr LevelStep kLevelSteps[] = {
    {AV_LOG_WARNING, 0},  // panics, errors and warnings are the engine's "problems"
    {AV_LOG_INFO, 1},
    {AV_LOG_DEBUG, 2},
};

// Appends to `line` (a buffer of kLineBufferBytes) what the format gives, truncating.
void AppendFormatted(char* line, const char* format, va_list arguments) {
  const size_t used = std::strlen(line);
  // A full buffer, with only the terminator left, or a null format adds nothing.
  if (used + 1 >= kLineBufferBytes || format == nullptr) return;
  std::vsnprintf(line + used, kLineBufferBytes - used, format, arguments);
}

}  // namespace

int EngineLevelOf(int libraryLevel) {
  for (const LevelStep& step : kLevelSteps) {
    if (libraryLevel <= step.libraryLevel) return step.engineLevel;
  }
  // AV_LOG_VERBOSE (40) is still within AV_LOG_DEBUG and gives 2; AV_LOG_TRACE is above it and
  // gives 3.
  return 3;
}

void Callback(void* context, int level, const char* format, va_list arguments) {
  // Messages less severe than the cached level are dropped before any lock is taken.
  if (CachedLogLevel() < level) return;
  const ThreadId caller = std::this_thread::get_id();
  Registry& registry = TheRegistry();

  std::vector<std::string> lines;
  std::vector<TCustomVUDozuvEVA*> targets;
  {
    std::lock_guard lock(registry.mutex);
    std::string& pending = registry.logList.Lookup(caller);
    // By libavutil convention, the first member of a logging context is a pointer to its AVClass.
    const AVClass* avClass =
        context != nullptr ? *static_cast<const AVClass* const*>(context) : nullptr;

    char line[kLineBufferBytes] = {};
    // A continued line keeps its fragment and gets no new prefix; a message with no logging
    // context gets none either.
    if (!pending.empty() || avClass == nullptr) {
      std::snprintf(line, sizeof line, "%s", pending.c_str());
    } else {
      const char* name =
          avClass->item_name != nullptr ? avClass->item_name(context) : avClass->class_name;
      std::snprintf(line, sizeof line, "[%s @ %08" PRIXPTR "]", name != nullptr ? name : "",
                    reinterpret_cast<uintptr_t>(avClass));
    }
    // The C runtime's bounded form: a message longer than the buffer is cut, not spilled.
    AppendFormatted(line, format, arguments);

    std::string text(line);
    size_t feed;
    while ((feed = text.find('\n')) != std::string::npos) {
      lines.push_back(text.substr(0, feed));
      text.erase(0, feed + 1);
    }
    // The text after the last line feed waits for this thread's next message.
    pending = text;
    // Returning here raises no in-flight count, so nothing needs undoing.
    if (lines.empty()) return;

    for (Registered& entry : registry.components) {
      if (entry.leaving) continue;
      ++entry.dispatchesInFlight;
      targets.push_back(entry.component);
    }
  }

  const int engineLevel = EngineLevelOf(level);
  for (TCustomVUDozuvEVA* component : targets) {
    for (const std::string& text : lines)
      LogRouterDispatch::Line(*component, caller, engineLevel, text);
  }

  std::lock_guard lock(registry.mutex);
  for (TCustomVUDozuvEVA* component : targets) {
    // The entry is looked up again because Register may have reallocated the vector while the
    // mutex was free.
    if (Registered* entry = Find(registry, component)) --entry->dispatchesInFlight;
  }
  registry.dispatchEnded.notify_all();
}

void Register(TCustomVUDozuvEVA* component) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.components.push_back(Registered{component, 0, false});
}

void Unregister(TCustomVUDozuvEVA* component) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  Registered* entry = Find(registry, component);
  if (entry == nullptr) return;
  // Set before the wait so that no later snapshot raises the count again.
  entry->leaving = true;
  registry.dispatchEnded.wait(lock,
                              [&] { return Find(registry, component)->dispatchesInFlight == 0; });
  std::erase_if(registry.components, [&](const Registered& r) { return r.component == component; });
}

void ClearPendingLines() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.logList.Clear();
}

}  // namespace LogRouter
