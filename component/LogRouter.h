#pragma once
// The process-wide log router: receives the media libraries' log output (installed with
// av_log_set_callback), joins partial lines per thread and hands every whole line to
// every live engine component, which reports it for the task running on that thread.
//
// Locking: the router holds the process-wide list lock only to update the pending text
// and to take a snapshot of the components, never while a component dispatches. A
// handler that runs under a component's lock may itself make library calls that log;
// had the router kept the list lock while waiting for that component's lock, the two
// threads would wait for each other. A component stays alive while a snapshot names it:
// unregistering waits until no dispatch to it is in flight.

#include <cstdarg>
#include <string>

class TCustomVUDozuvEVA;

namespace LogRouter {

// The callback for av_log_set_callback.
void Callback(void* context, int level, const char* format, va_list arguments);

void Register(TCustomVUDozuvEVA* component);
// Returns once no dispatch to `component` runs any more; call it outside every
// dispatch to that component.
void Unregister(TCustomVUDozuvEVA* component);
// Forgets every thread's pending text.
void ClearPendingLines();

// The engine's level (-1 ... 3) of a library message level.
int EngineLevelOf(int libraryLevel);

}  // namespace LogRouter
