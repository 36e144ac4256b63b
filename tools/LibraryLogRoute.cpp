#include "tools/LibraryLogRoute.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "media/UtilLibrary.h"

namespace {

std::mutex gRouteMutex;  // protects everything below
ConsoleOutput* gConsole = nullptr;
// The libraries write a line in pieces; it is passed on once its line end arrives.
std::string gPending;
int gPrintPrefix = 1;

void RouteLine(void* object, int level, const char* format, va_list args) {
  if (level > lavu.av_log_get_level()) return;
  char piece[1024];
  std::lock_guard lock(gRouteMutex);
  lavu.av_log_format_line2(object, level, format, args, piece, sizeof piece, &gPrintPrefix);
  gPending += piece;  // keeps its capacity: no allocation once it has grown
  size_t end;
  while ((end = gPending.find('\n')) != std::string::npos) {
    if (gConsole != nullptr) gConsole->Message(std::string_view(gPending).substr(0, end));
    gPending.erase(0, end + 1);
  }
}

}  // namespace

LibraryLogRoute::LibraryLogRoute(ConsoleOutput& console) {
  {
    std::lock_guard lock(gRouteMutex);
    gConsole = &console;
    gPending.clear();
    gPrintPrefix = 1;
  }
  lavu.av_log_set_callback(RouteLine);
}

LibraryLogRoute::~LibraryLogRoute() {
  lavu.av_log_set_callback(lavu.av_log_default_callback);
  std::lock_guard lock(gRouteMutex);
  if (!gPending.empty() && gConsole != nullptr) gConsole->Message(gPending);
  gPending.clear();
  gConsole = nullptr;
}
