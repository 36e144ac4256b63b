#include "tools/InterruptWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "engine/Engine.h"

namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Shared with the signal handler, which may touch nothing else.
std::atomic<int> gWakeFd{-1};
std::atomic<int> gSignalCount{0};
std::atomic<bool> gPipeClosed{false};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// The handler writes the signal's number; no signal has this one.
constexpr char kQuitByte = 'q';

extern "C" void OnSignal(int signal) {
  // A closed pipe is told once; the writes that fail on it later are no reason to quit.
  if (signal == SIGPIPE && (gPipeClosed.exchange(true) || gSignalCount.load() > 0)) return;
  if (gSignalCount.fetch_add(1) > 0) {
    partial_files::RemoveAllNow();
    _exit(128 + signal);
  }
  const int savedErrno = errno;
  const int fd = gWakeFd.load();
  if (fd >= 0) {
    const char number = static_cast<char>(signal);
    const ssize_t ignored = write(fd, &number, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

}  // namespace

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt)
    : onInterrupt_(std::move(onInterrupt)) {
  if (gWakeFd.load() >= 0) throw std::logic_error("InterruptWatcher: one at a time");
  if (pipe2(pipe_, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  gSignalCount = 0;
  gPipeClosed = false;
  gWakeFd = pipe_[1];
  thread_ = std::thread([this] { Watch(); });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the library calls of the run should not see EINTR
  for (size_t i = 0; i < previous_.size(); ++i)
    sigaction(kWatchedSignals[i], &action, &previous_[i]);
}

InterruptWatcher::~InterruptWatcher() {
  for (size_t i = 0; i < previous_.size(); ++i)
    sigaction(kWatchedSignals[i], &previous_[i], nullptr);
  gWakeFd = -1;
  const ssize_t ignored = write(pipe_[1], &kQuitByte, 1);
  (void)ignored;
  thread_.join();
  close(pipe_[0]);
  close(pipe_[1]);
}

void InterruptWatcher::Watch() {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(pipe_[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || byte == kQuitByte) return;
    if (interrupted_.load()) continue;
    signal_ = byte;
    interrupted_ = true;
    if (onInterrupt_) onInterrupt_();
  }
}
